#pragma once
// The guide "Anleitung": a German help text shipped inside the program (no
// network), shown in a window of its own that stays open beside the main
// window while the user works.
#include <QSize>
#include <QWidget>

class QTextBrowser;

namespace stp::ui {

// The size the guide opens at, and the least it narrows to in order to
// stand beside the main window.
inline constexpr QSize kGuideWindowSize(720, 640);
inline constexpr QSize kGuideWindowMinimum(420, 360);

// Where the guide's text lives among the program's resources.
inline constexpr const char* kGuideSource = "qrc:/guide/anleitung.html";

class GuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit GuideWindow(QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

}  // namespace stp::ui
