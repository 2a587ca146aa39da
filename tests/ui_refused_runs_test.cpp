// Runs that the window refuses before they compute: points that no plan can
// meet, an Endwert at or below 0, and a folder whose "erg.txt" another run
// is writing. Each says why and leaves the files as they were.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"

namespace stp::testing {
namespace {

class RefusedRunTest : public MainWindowFixture {
protected:
    QString Status() const { return window_->statusBar()->currentMessage(); }
};

TEST_F(RefusedRunTest, PointsThatNoPlanCanMeetAreRefusedBeforeTheSearch) {
    Action("doppplan")->trigger();
    Action("wenigD")->trigger();
    const QString reason = QStringLiteral(
        "Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.04 stehen bei N = 10 für dieselbe "
        "Anzahl fehlerhafter Einheiten im Los (0).");
    ModalDriver driver;
    driver.Confirm(QStringLiteral("Eingabe palpha="))
        .Confirm(QStringLiteral("Eingabe pbeta="))
        .Confirm(QStringLiteral("Eingabe alpha="))
        .Confirm(QStringLiteral("Eingabe beta="))
        .Type(QStringLiteral("Eingabe N="), QStringLiteral("10"))
        .Message(reason);  // no factor asked: nothing is searched
    RunFromMenu("MenuItem1");
    driver.ExpectDone();
    EXPECT_EQ(Status(), QString::fromUtf8(ui::kRunRefusedStatus) + reason);
    EXPECT_FALSE(ResultFileExists()) << "nothing written";
    EXPECT_FALSE(Action("kennlinien")->isEnabled()) << "no plan for the charts";
}

// The prompt itself refuses Endwert 0 and below, in red with its reason, and
// takes a value above 0.
TEST_F(RefusedRunTest, EndwertAtOrBelowZeroIsRefusedInThePrompt) {
    QString reason_shown;
    bool ok_enabled_for_zero = true, ok_enabled_for_negative = true;
    ModalDriver driver;
    driver.Confirm(QStringLiteral("Eingabe N="))
        .Prompt(QStringLiteral("Eingabe Endwert p="),
                [&](QWidget* dialog) {
                    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit"));
                    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OkButton"));
                    auto* line = dialog->findChild<QLabel*>(QStringLiteral("Explanation"));
                    ASSERT_TRUE(edit && ok && line);
                    edit->selectAll();
                    QTest::keyClicks(edit, QStringLiteral("0"));
                    ok_enabled_for_zero = ok->isEnabled();
                    reason_shown = line->text();
                    QTest::keyClick(edit, Qt::Key_Return);  // does nothing on a refused text
                    edit->selectAll();
                    QTest::keyClicks(edit, QStringLiteral("-0.2"));
                    ok_enabled_for_negative = ok->isEnabled();
                    edit->selectAll();
                    QTest::keyClicks(edit, QStringLiteral("0.2"));
                    ASSERT_TRUE(ok->isEnabled());
                    QTest::mouseClick(ok, Qt::LeftButton);
                })
        .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("4"))
        .Type(QStringLiteral("Eingabe n="), QStringLiteral("50"))
        .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
    RunFromMenu("MenuItem3");
    driver.ExpectDone();
    EXPECT_FALSE(ok_enabled_for_zero);
    EXPECT_FALSE(ok_enabled_for_negative);
    EXPECT_EQ(reason_shown, QStringLiteral("Wert muss größer als 0 sein"));
    EXPECT_EQ(Status(), QString::fromUtf8(ui::kRunFinishedStatus));
    EXPECT_TRUE(ResultFileBytes().contains("0.20000  ")) << "the table goes to the Endwert taken";
}

// Another run (a second window, or the command line) holds "erg.txt" of this
// folder: the window's run is refused with a message and its file stays as
// the other run leaves it.
TEST_F(RefusedRunTest, FolderWhoseResultFileAnotherRunWritesIsRefused) {
    const QByteArray theirs = "\r\n2026-12-16 12:00:00\r\n******* Ergebnisse des Planentwurfes *******\r\n";
    {
        QFile file(ResultPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(theirs);
    }
    const int other_run = ::open(ResultPath().toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other_run, 0);
    ASSERT_EQ(::flock(other_run, LOCK_EX | LOCK_NB), 0);

    {
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe N=")).Message();
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_EQ(driver.Messages().front(),
                  QStringLiteral("Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"") +
                      QDir(dir_.path()).absolutePath() +
                      QStringLiteral("\": eine andere Rechnung schreibt gerade in diese Datei; in einem Ordner "
                                     "rechnet immer nur eine"));
    }
    EXPECT_EQ(Status(), QString::fromUtf8(ui::kRunFailedStatus));
    EXPECT_EQ(ResultFileBytes(), theirs);

    // Once the other run is done, the window's next run writes the file.
    ::close(other_run);
    ModalDriver next;
    next.Confirm(QStringLiteral("Eingabe N="))
        .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.2"))
        .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("4"))
        .Type(QStringLiteral("Eingabe n="), QStringLiteral("50"))
        .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
    RunFromMenu("MenuItem3");
    next.ExpectDone();
    EXPECT_EQ(Status(), QString::fromUtf8(ui::kRunFinishedStatus));
    EXPECT_TRUE(ResultFileBytes().contains("OC-Funktion"));
}

}  // namespace
}  // namespace stp::testing
