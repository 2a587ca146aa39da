#include "ui/guide_window.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The guide's resource lives in a static library: nothing else refers to
// it, so it must be registered by name, outside any namespace.
static void RegisterGuideResource() { Q_INIT_RESOURCE(guide); }

namespace stp::ui {

namespace {

constexpr const char* kWindowTitle = "Stichprobenplaner – Anleitung";

}  // namespace

GuideWindow::GuideWindow(QWidget* parent) : QWidget(parent), browser_(new QTextBrowser(this)) {
    RegisterGuideResource();
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    browser_->setObjectName(QStringLiteral("GuideText"));
    // Links inside the guide jump within it; nothing is fetched from outside.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    browser_->setSource(QUrl(QString::fromLatin1(kGuideSource)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(kGuideWindowSize);

    auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close_key, &QShortcut::activated, this, &QWidget::close);
}

}  // namespace stp::ui
