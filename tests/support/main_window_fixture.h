#pragma once
// A fresh main window per test in an empty working directory, so that
// "erg.txt" lands in a place of its own, with helpers to start commands from
// the menu and wait for the window to show their outcome.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "ui/mainwindow.h"
#include "ui/regional_qt.h"

namespace stp::testing {

using stp::ui::MainWindow;
using stp::ui::RegionalSettingsFrom;

// The regional settings of the tests: the C locale's point and ISO date,
// whatever the locale of the test run.
inline RegionalSettings TestRegional() { return RegionalSettingsFrom(QLocale::c()); }

// The same with a clock that always reads 16 Dec 2026, 12:00:00, so that
// whole files and memos can be compared byte for byte.
inline RegionalSettings FixedClockRegional() {
    RegionalSettings regional = TestRegional();
    regional.now = [] { return LocalDateTime{2026, 12, 16, 12, 0, 0}; };
    return regional;
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        OpenWindow(TestRegional());
    }
    void OpenWindow(RegionalSettings regional) {
        window_.reset();
        window_ = std::make_unique<MainWindow>(std::move(regional));
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        QDir::setCurrent(previous_);
    }

    QAction* Action(const char* name) const {
        QAction* action = window_->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    template <typename W>
    W* Control(const char* name) const {
        W* w = window_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Waits until the window shows the outcome of the command in progress.
    void WaitForRun(int timeout_ms = 120000) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->Running(); }, timeout_ms))
            << "the run has not ended";
    }
    // Chooses a command from the menu and waits for its outcome.
    void RunFromMenu(const char* name) {
        Action(name)->trigger();
        WaitForRun();
    }

    // A menu or item caption as the user reads it: the '&' that marks its
    // Alt letter is not shown ("&&" shows one '&').
    static QString Caption(const QAction* action) {
        QString shown;
        const QString text = action->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
            shown += text[i];
        }
        return shown;
    }

    QPlainTextEdit* Memo() const { return Control<QPlainTextEdit>("Memo1"); }
    QStringList MemoLines() const {
        QStringList lines;
        for (QTextBlock b = Memo()->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
        return lines;
    }
    QString ResultPath() const { return dir_.filePath(QStringLiteral("erg.txt")); }
    bool ResultFileExists() const { return QFile::exists(ResultPath()); }
    QByteArray ResultFileBytes() const {
        QFile f(ResultPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The date-time line in the C locale of the tests: ISO date, and the
    // time unless it is exactly midnight.
    static bool IsDateTimeLine(const QString& line) {
        static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
        return re.match(line).hasMatch();
    }

    QTemporaryDir dir_;
    QString previous_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace stp::testing
