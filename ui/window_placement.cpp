#include "ui/window_placement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace stp::ui {

namespace {

// Free pixels between the two windows.
constexpr int kGap = 8;

}  // namespace

QRect PlaceBeside(const QRect& anchor, const QSize& preferred, const QSize& minimum, const QRect& available) {
    const int width = std::min(preferred.width(), available.width());
    const int height = std::min(preferred.height(), available.height());
    const int least = std::min(minimum.width(), width);
    const int room_right = available.right() - anchor.right() - kGap;
    const int room_left = anchor.left() - available.left() - kGap;
    const bool right = room_right >= room_left;

    int x = 0;
    int w = width;
    if (room_right >= width) {
        x = anchor.right() + 1 + kGap;
    } else if (room_left >= width) {
        x = anchor.left() - kGap - width;
    } else if (std::max(room_right, room_left) >= least) {
        w = std::max(room_right, room_left);
        x = right ? anchor.right() + 1 + kGap : anchor.left() - kGap - w;
    } else {
        x = right ? available.right() + 1 - width : available.left();
    }
    // An anchor that lies partly off the area must not take the window along.
    x = std::clamp(x, available.left(), available.right() + 1 - w);
    const int y = std::clamp(anchor.top(), available.top(), available.bottom() + 1 - height);
    return {x, y, w, height};
}

void MoveBeside(QWidget* window, const QWidget* anchor, const QSize& preferred, const QSize& minimum) {
    const QScreen* screen = anchor->screen();
    if (screen == nullptr) return;
    // A window that has never been shown has no frame yet; it will get the
    // same decoration as the anchor.
    const QRect anchor_frame = anchor->frameGeometry();
    const QRect anchor_client = anchor->geometry();
    const QMargins frame(anchor_client.left() - anchor_frame.left(), anchor_client.top() - anchor_frame.top(),
                         anchor_frame.right() - anchor_client.right(), anchor_frame.bottom() - anchor_client.bottom());
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect placed =
        PlaceBeside(anchor_frame, preferred + decoration, minimum + decoration, screen->availableGeometry());
    window->setGeometry(placed.marginsRemoved(frame));
}

}  // namespace stp::ui
