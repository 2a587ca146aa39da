#pragma once
// Where a window of its own opens: beside the main window and inside the
// screen's available area, so that it covers neither the main window nor a
// task bar, as far as the screen allows.
#include <QRect>
#include <QSize>

class QWidget;

namespace stp::ui {

// The frame rectangle for a window of `preferred` size next to the frame
// rectangle `anchor`, inside `available`. It goes to the right of the anchor
// where it fits, else to its left; where neither side has room for it, it
// narrows to the wider side's room down to `minimum`; below that it keeps
// its width on the wider side, as far out as the area allows, and then
// overlaps the anchor. It is never larger than `available`; its top is the
// anchor's top as far as the area allows.
QRect PlaceBeside(const QRect& anchor, const QSize& preferred, const QSize& minimum, const QRect& available);

// Places the top-level `window` beside `anchor` on the anchor's screen with
// PlaceBeside, its frame estimated from the anchor's frame until the window
// has one of its own.
void MoveBeside(QWidget* window, const QWidget* anchor, const QSize& preferred, const QSize& minimum);

}  // namespace stp::ui
