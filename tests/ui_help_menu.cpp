// The menu "Hilfe": the guide shipped with the program, explaining the
// terms the window uses with an example that the program's own calculation
// confirms, and the box with the version and the licences.
#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/about_box.h"
#include "ui/guide_window.h"
#include "ui/mainwindow.h"

namespace stp::ui {
namespace {

using stp::testing::ModalDriver;

class HelpMenuTest : public stp::testing::MainWindowFixture {
protected:
    // The guide's text as the user reads it, opened from the menu.
    QString GuideText() {
        Action("anleitung")->trigger();
        GuideWindow* guide = window_->Guide();
        EXPECT_NE(guide, nullptr);
        if (!guide) return {};
        EXPECT_TRUE(guide->isVisible());
        return guide->Browser()->toPlainText();
    }
};

TEST_F(HelpMenuTest, GuideOpensFromTheMenuWithItsText) {
    EXPECT_EQ(Action("anleitung")->shortcut(), QKeySequence(Qt::Key_F1));
    const QString text = GuideText();
    ASSERT_NE(window_->Guide(), nullptr);
    EXPECT_EQ(window_->Guide()->windowTitle(), QStringLiteral("Stichprobenplaner – Anleitung"));
    EXPECT_TRUE(window_->Guide()->isWindow());
    EXPECT_GT(text.size(), 2000) << "the guide did not load: " << text.toStdString();
}

// What the guide must explain, each in the words the window and the file use.
TEST_F(HelpMenuTest, GuideExplainsEveryTermOfTheWindow) {
    const QString text = GuideText();
    const char* const terms[] = {
        // the two plan kinds and the double plan's rule in the usual notation
        "Einfachplan", "Doppelplan", "d1 ≤ c1", "d1 > c2", "d1 + d2 ≤ c3",
        "Ac1 = c1, Re1 = c2 + 1, Ac2 = c3, Re2 = c3 + 1",
        // the four design values and the two risks
        "palpha", "pbeta", "alpha", "beta", "Herstellerrisiko", "Abnehmerrisiko", "L(palpha) ≥ 1 − alpha",
        "L(pbeta) ≤ beta",
        // inspection effort, curtailed inspection
        "Prüfaufwand", "abbrechende Kontrolle", "nicht abbrechende Kontrolle",
        // AOQ and AOQL with their assumption
        "AOQ", "AOQL", "abgelehnte Lose vollständig geprüft und alle fehlerhaften Einheiten daraus entfernt",
        // the program's own words
        "Faktor", "n2 = Faktor · n1", "Endwert", "nstuetz", "Anzahl Erfolge", "Existenztest",
        "Keinen optimalen Plan gefunden!",
        // the print levels and the result file
        "kein Druck", "wenig Druck", "vollständiger Druck", "erg.txt", "Funktionen", "Einzelwerte",
        // the keys
        "Alt+P", "Alt+D", "Alt+R", "Alt+G", "Alt+H", "F10", "F1"};
    for (const char* term : terms)
        EXPECT_TRUE(text.contains(QString::fromUtf8(term))) << "the guide does not mention \"" << term << "\"";
}

// The worked example shows what the program computes with its defaults:
// every line of the memo's summary and of the file quoted in the guide is
// what the window shows for the same run.
TEST_F(HelpMenuTest, GuideExampleIsWhatTheProgramComputes) {
    RegionalSettings regional = stp::testing::TestRegional();
    regional.decimal_separator = ",";
    OpenWindow(regional);
    const QString guide_text = GuideText();
    const QStringList guide = guide_text.split(QLatin1Char('\n'));
    auto expect_quoted = [&guide](const QString& line, const char* run) {
        if (line.trimmed().isEmpty()) return;
        EXPECT_TRUE(guide.contains(line)) << run << ": the guide lacks the line \"" << line.toStdString() << "\"";
    };
    auto summary = [this] { return MemoLines().mid(1, 7); };

    // The optimal single plan at "wenig Druck": summary and search trace.
    {
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe palpha="))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Confirm(QStringLiteral("Eingabe alpha="))
            .Confirm(QStringLiteral("Eingabe beta="))
            .Confirm(QStringLiteral("Eingabe N="));
        Action("wenigD")->trigger();
        RunFromMenu("MenuItem1");
        driver.ExpectDone();
        const QStringList lines = summary();
        ASSERT_EQ(lines[2], QStringLiteral("c= 4  n= 196")) << "the example's plan has changed";
        for (const QString& line : lines) expect_quoted(line, "single search");
        const QStringList file = QString::fromUtf8(ResultFileBytes()).split(QStringLiteral("\r\n"));
        ASSERT_GT(file.size(), 12);
        for (const QString& line : file.mid(5, 7)) expect_quoted(line, "single search file");
    }
    // The optimal double plan with the factor 1.
    {
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe palpha="))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Confirm(QStringLiteral("Eingabe alpha="))
            .Confirm(QStringLiteral("Eingabe beta="))
            .Confirm(QStringLiteral("Eingabe N="))
            .Confirm(QStringLiteral("Eingabe Faktor="));
        Action("doppplan")->trigger();
        RunFromMenu("MenuItem1");
        driver.ExpectDone();
        const QStringList lines = summary();
        ASSERT_EQ(lines[2], QStringLiteral("c1= 0  c2= 3  c3= 4  n= 99")) << "the example's plan has changed";
        for (const QString& line : lines) expect_quoted(line, "double search");
    }
    // The individual values of that double plan.
    {
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe palpha="))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Confirm(QStringLiteral("Eingabe N="))
            .TypeDoublePlan("99", "99", "0", "3", "4");
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
        const QStringList lines = summary();
        expect_quoted(lines[1], "individual values");
        expect_quoted(lines[2], "individual values");
    }
}

TEST_F(HelpMenuTest, AboutShowsTheVersionAndTheLicences) {
    const QString previous = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    ModalDriver driver;
    driver.Message();
    Action("ueber")->trigger();
    driver.ExpectDone();
    QCoreApplication::setApplicationVersion(previous);

    ASSERT_EQ(driver.Seen().size(), 1u);
    const auto& box = driver.Seen()[0];
    EXPECT_EQ(box.title, QStringLiteral("Über Stichprobenplaner"));
    EXPECT_EQ(box.parent, window_.get());
    for (const char* part : {"Version 9.8.7", "Qt ", "LGPL v3", "Qt Charts", "GPL v3", "libstdc++"})
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(part))) << part << " missing in " << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QString::fromLatin1(qVersion())));
}

TEST(AboutText, NamesAnUnknownVersionAndEscapesItsText) {
    EXPECT_TRUE(AboutText(QString()).contains(QStringLiteral("Version unbekannt")));
    EXPECT_TRUE(AboutText(QStringLiteral("1.0 <beta>")).contains(QStringLiteral("Version 1.0 &lt;beta&gt;")));
}

}  // namespace
}  // namespace stp::ui
