// The main window with real widgets on the offscreen platform: its design,
// the radio menus, and whole commands driven through the menu with typed
// prompt answers, down to the 12 lines of the memo.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/guide_window.h"
#include "ui/mainwindow.h"
#include "ui/regional_qt.h"

namespace stp::ui {
namespace {

using stp::testing::ModalDriver;

class MainWindowTest : public stp::testing::MainWindowFixture {};

TEST_F(MainWindowTest, WindowAndControlsAsDesigned) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Simulation"));
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize()) << "the window cannot be resized";
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // The client area below the menu bar is 596 x 423 with the status bar at its foot.
    QWidget* client = window_->centralWidget();
    QStatusBar* status = window_->statusBar();
    EXPECT_EQ(client->size(), QSize(596, 400));
    EXPECT_EQ(status->objectName(), QStringLiteral("StatusBar1"));
    EXPECT_EQ(status->size(), QSize(596, 23));
    EXPECT_EQ(status->geometry().top(), client->geometry().bottom() + 1);
    EXPECT_EQ(window_->height(), window_->menuBar()->height() + 423);
    EXPECT_TRUE(status->currentMessage().isEmpty());

    struct Placed {
        const char* name;
        QRect geometry;
    };
    for (const Placed& p : {Placed{"Memo1", {0, 0, 537, 289}}, Placed{"Label3", {224, 312, 1, 1}},
                            Placed{"Label5", {400, 312, 1, 1}}, Placed{"ProgressBar1", {8, 336, 448, 25}},
                            Placed{"Button1", {462, 336, 75, 25}}}) {
        QWidget* w = Control<QWidget>(p.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), p.geometry) << p.name;
        EXPECT_EQ(w->parentWidget(), client) << p.name;
    }
    // Labels with a caption keep their place and designed size at least,
    // and are wide enough for the whole caption in the window's font.
    for (const Placed& p : {Placed{"Label1", {8, 296, 79, 14}}, Placed{"Label2", {88, 312, 52, 14}},
                            Placed{"Label4", {328, 296, 70, 14}}}) {
        auto* label = Control<QLabel>(p.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->pos(), p.geometry.topLeft()) << p.name;
        EXPECT_GE(label->width(), p.geometry.width()) << p.name;
        EXPECT_GE(label->height(), p.geometry.height()) << p.name;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << p.name;
        EXPECT_EQ(label->parentWidget(), client) << p.name;
    }
    EXPECT_EQ(Control<QLabel>("Label1")->text(), QStringLiteral("verbauchte Zeit:"));
    EXPECT_EQ(Control<QLabel>("Label2")->text(), QString(17, QLatin1Char(' ')));
    EXPECT_EQ(Control<QLabel>("Label3")->text(), QString());
    EXPECT_EQ(Control<QLabel>("Label4")->text(), QStringLiteral("braucht noch: "));
    EXPECT_EQ(Control<QLabel>("Label5")->text(), QString());
    EXPECT_EQ(Control<QPushButton>("Button1")->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(Memo()->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, MenusInOrderWithNamesTagsAndStartChecks) {
    struct Item {
        const char* name;
        const char* caption;
        int tag;
        bool checkable;
        bool checked;
    };
    struct Menu {
        const char* title;
        std::vector<Item> items;
    };
    const std::vector<Menu> expected = {
        {"Planart", {{"einfplan", "einfacher Plan", 1, true, true}, {"doppplan", "doppelter Plan", 2, true, false}}},
        {"Druck",
         {{"keinD", "kein Druck", 1, true, true},
          {"wenigD", "wenig Druck", 2, true, false},
          {"vollD", "vollständiger Druck", 3, true, false}}},
        {"Rechnung",
         {{"MenuItem1", "Optimaler Plan", 0, false, false},
          {"MenuItem2", "Einzelwerte", 0, false, false},
          {"MenuItem3", "Funktionen", 0, false, false},
          {"", "", 0, false, false},  // separator
          {"ergebnisdatei", "Ergebnisdatei öffnen", 0, false, false}}},
        {"Grafik", {{"kennlinien", "Kennlinien anzeigen", 0, false, false}}},
        {"Hilfe",
         {{"anleitung", "Anleitung", 0, false, false}, {"ueber", "Über Stichprobenplaner", 0, false, false}}},
    };
    const QList<QAction*> menus = window_->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(Caption(menus[m]), QString::fromUtf8(expected[m].title));
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].items.size())) << expected[m].title;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const Item& e = expected[m].items[static_cast<std::size_t>(i)];
            EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(e.name));
            EXPECT_EQ(Caption(items[i]), QString::fromUtf8(e.caption)) << e.name;
            EXPECT_EQ(items[i]->data().toInt(), e.tag) << e.name;
            EXPECT_EQ(items[i]->isCheckable(), e.checkable) << e.name;
            EXPECT_EQ(items[i]->isChecked(), e.checked) << e.name;
        }
    }
}

struct RadioCase {
    std::vector<const char*> clicks;
    const char* group;
    std::vector<const char*> checked_after;  // the group's items, in menu order, that are checked
    int tag;
};

void PrintTo(const RadioCase& c, std::ostream* os) {
    *os << c.group << " after clicks";
    for (const char* name : c.clicks) *os << " " << name;
}

class RadioGroups : public MainWindowTest, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(RadioGroups, ExactlyTheClickedItemIsChecked) {
    const RadioCase& c = GetParam();
    for (const char* name : c.clicks) Action(name)->trigger();
    auto* group = window_->findChild<QActionGroup*>(QString::fromLatin1(c.group));
    ASSERT_NE(group, nullptr);
    std::vector<std::string> checked;
    for (QAction* a : group->actions())
        if (a->isChecked()) checked.push_back(a->objectName().toStdString());
    EXPECT_EQ(checked, std::vector<std::string>(c.checked_after.begin(), c.checked_after.end()));
    EXPECT_EQ(MainWindow::CheckedTag(group), c.tag);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, RadioGroups,
    ::testing::Values(RadioCase{{}, "planart", {"einfplan"}, 1}, RadioCase{{"doppplan"}, "planart", {"doppplan"}, 2},
                      RadioCase{{"einfplan"}, "planart", {"einfplan"}, 1},
                      RadioCase{{"doppplan", "doppplan"}, "planart", {"doppplan"}, 2},
                      RadioCase{{"doppplan", "einfplan"}, "planart", {"einfplan"}, 1},
                      RadioCase{{}, "druck", {"keinD"}, 1}, RadioCase{{"vollD"}, "druck", {"vollD"}, 3},
                      RadioCase{{"wenigD", "wenigD"}, "druck", {"wenigD"}, 2},
                      RadioCase{{"vollD", "keinD"}, "druck", {"keinD"}, 1},
                      // One group does not touch the other.
                      RadioCase{{"vollD", "doppplan"}, "druck", {"vollD"}, 3}));

TEST_F(MainWindowTest, FirstRunCancelledAtItsFirstPromptShowsTimeAndEmptySummary) {
    ModalDriver driver;
    driver.Cancel(QStringLiteral("Eingabe palpha="));
    RunFromMenu("MenuItem2");
    driver.ExpectDone();

    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
    EXPECT_TRUE(IsDateTimeLine(lines[0])) << lines[0].toStdString();
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(lines[i], QString()) << "line " << i + 1;
    for (int i = 8; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
    EXPECT_EQ(lines[11], QString());
    EXPECT_FALSE(ResultFileExists());
}

TEST_F(MainWindowTest, PromptsAreOwnedByTheWindowAndOfferTheFirstRunDefaults) {
    ModalDriver driver;
    driver.Confirm(QStringLiteral("Eingabe palpha="))
        .Confirm(QStringLiteral("Eingabe pbeta="))
        .Confirm(QStringLiteral("Eingabe alpha="))
        .Confirm(QStringLiteral("Eingabe beta="))
        .Cancel(QStringLiteral("Eingabe N="));
    Action("wenigD")->trigger();
    RunFromMenu("MenuItem1");
    driver.ExpectDone();

    std::vector<std::string> offered;
    for (const auto& seen : driver.Seen()) {
        offered.push_back(seen.text.toStdString());
        EXPECT_EQ(seen.parent, window_.get()) << seen.title.toStdString();
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"0.01", "0.04", "0.05", "0.1", "4000"}));
    EXPECT_EQ(MemoLines().size(), 12);
    EXPECT_FALSE(ResultFileExists()) << "a run cancelled before its summary reset writes nothing";
}

TEST_F(MainWindowTest, EqualDesignPointsAreRefusedAndTheEnteredValuesStay) {
    {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.04"))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Message(QStringLiteral("Parameter palpha und/oder pbeta falsch!"));
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
        ASSERT_EQ(driver.Seen().size(), 3u);
        EXPECT_EQ(driver.Seen()[2].parent, window_.get());
        EXPECT_EQ(MemoLines().size(), 12);
    }
    // The next run offers what was entered.
    ModalDriver next;
    next.Cancel(QStringLiteral("Eingabe palpha="));
    RunFromMenu("MenuItem2");
    next.ExpectDone();
    ASSERT_EQ(next.Seen().size(), 1u);
    EXPECT_EQ(next.Seen()[0].text, QStringLiteral("0.04"));
}

TEST_F(MainWindowTest, LotSizeZeroIsRefusedWithoutWritingTheFile) {
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("0")).Message(QStringLiteral("Parameter N falsch!"));
    RunFromMenu("MenuItem3");
    driver.ExpectDone();
    EXPECT_FALSE(ResultFileExists());
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(IsDateTimeLine(lines[0]));
    EXPECT_EQ(lines[1], QString()) << "no run has reached the summary reset yet";
}

TEST_F(MainWindowTest, RunErrorLeavesTheMemoEmptyAndTheWindowUsable) {
    // First a cancelled run, so that the memo has something to lose.
    {
        ModalDriver driver;
        driver.Cancel(QStringLiteral("Eingabe N="));
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        ASSERT_EQ(MemoLines().size(), 12);
    }
    {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("2147483647")).Message();
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_TRUE(driver.Messages()[0].contains(QStringLiteral("2147483647")))
            << driver.Messages()[0].toStdString();
        EXPECT_EQ(driver.Seen().back().parent, window_.get());
        EXPECT_TRUE(Memo()->toPlainText().isEmpty());
        EXPECT_FALSE(ResultFileExists());
        // A lot size the tables cannot hold is a refused value: nothing was computed.
        EXPECT_EQ(window_->statusBar()->currentMessage(), QString::fromUtf8(kRunRefusedStatus) + driver.Messages()[0]);
        EXPECT_TRUE(Action("MenuItem3")->isEnabled());
    }
    // The window goes on: the next command runs and fills the memo.
    {
        ModalDriver driver;
        driver.Cancel(QStringLiteral("Eingabe N="));
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        EXPECT_EQ(MemoLines().size(), 12);
    }
}

TEST_F(MainWindowTest, UnwritableResultFileIsReportedAndTheNextRunWritesIt) {
    // "erg.txt" is a directory: the file cannot be created.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("erg.txt")));
    {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100")).Message();
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        ASSERT_EQ(driver.Messages().size(), 1u);
        EXPECT_TRUE(driver.Messages()[0].contains(QStringLiteral("erg.txt"))) << driver.Messages()[0].toStdString();
        EXPECT_TRUE(Memo()->toPlainText().isEmpty());
    }
    ASSERT_TRUE(QDir(dir_.path()).rmdir(QStringLiteral("erg.txt")));
    {
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe N=")).Cancel(QStringLiteral("Eingabe Endwert p="));
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        EXPECT_TRUE(ResultFileExists());
        EXPECT_TRUE(ResultFileBytes().startsWith("\r\n"));
    }
}

TEST_F(MainWindowTest, FunctionTablesWithoutPrintStillWriteTheFileAndKeepTheMenu) {
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100"))
        .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.2"))
        .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("4"))
        .Type(QStringLiteral("Eingabe n="), QStringLiteral("10"))
        .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
    RunFromMenu("MenuItem3");
    driver.ExpectDone();

    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
    EXPECT_TRUE(IsDateTimeLine(lines[0]));
    EXPECT_EQ(lines[1], QStringLiteral("Funktionsberechnung abgeschlossen. Ergebnis auf Datei."));
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
    EXPECT_EQ(lines[11], QString());

    const QByteArray file = ResultFileBytes();
    EXPECT_TRUE(file.contains("******* Ergebnisse des Planentwurfes *******\r\n"));
    EXPECT_TRUE(file.endsWith("\r\n\r\n")) << "the run closes the file after its empty line";
    EXPECT_TRUE(Action("keinD")->isChecked());
    EXPECT_FALSE(Action("vollD")->isChecked());
}

TEST_F(MainWindowTest, IndividualValuesOfASinglePlanFillTheMemo) {
    ModalDriver driver;
    driver.Confirm(QStringLiteral("Eingabe palpha="))
        .Confirm(QStringLiteral("Eingabe pbeta="))
        .Type(QStringLiteral("Eingabe N="), QStringLiteral("500"))
        .Type(QStringLiteral("Eingabe n="), QStringLiteral("50"))
        .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
    Action("vollD")->trigger();
    RunFromMenu("MenuItem2");
    driver.ExpectDone();

    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("N= 500 palpha=0.010 pbeta=0.040 "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("n= 50  c= 1  L(palpha)= "))) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("maximaler Durchschlupf:"))) << lines[4].toStdString();
    for (int i = 5; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
    EXPECT_FALSE(ResultFileExists()) << "individual values never write the file";
}

TEST_F(MainWindowTest, CommaRegionShowsCommasInPromptsAndSummary) {
    OpenWindow(RegionalSettingsFrom(QLocale(QStringLiteral("de_DE"))));
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0,02"))
        .Confirm(QStringLiteral("Eingabe pbeta="))
        .Type(QStringLiteral("Eingabe N="), QStringLiteral("500"))
        .Type(QStringLiteral("Eingabe n="), QStringLiteral("50"))
        .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
    RunFromMenu("MenuItem2");
    driver.ExpectDone();
    ASSERT_GE(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].text, QStringLiteral("0,01"));
    EXPECT_EQ(driver.Seen()[1].text, QStringLiteral("0,04"));

    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
    static const QRegularExpression german_date(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    EXPECT_TRUE(german_date.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("N= 500 palpha=0,020 pbeta=0,040 "))) << lines[1].toStdString();
}

TEST_F(MainWindowTest, WrongSinglePlanIsReportedAndTheSummaryStaysReset) {
    ModalDriver driver;
    driver.Confirm(QStringLiteral("Eingabe palpha="))
        .Confirm(QStringLiteral("Eingabe pbeta="))
        .Confirm(QStringLiteral("Eingabe N="))
        .Type(QStringLiteral("Eingabe n="), QStringLiteral("5"))
        .Type(QStringLiteral("Eingabe c="), QStringLiteral("5"))
        .Message(QStringLiteral("++++ falsche Eingabe"));
    RunFromMenu("MenuItem2");
    driver.ExpectDone();
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
}

// A run that ends on a refused value computed nothing: after a finished run
// has filled the progress bar, the refused one leaves it empty and the status
// bar names the reason instead of "Rechnung beendet.".
TEST_F(MainWindowTest, RefusedValuesLeaveTheProgressEmptyAndNameTheReason) {
    struct Case {
        const char* name;
        const char* command;
        std::function<void(ModalDriver&)> script;
        QString message;
    };
    const std::vector<Case> cases = {
        {"palpha not below pbeta", "MenuItem2",
         [](ModalDriver& d) {
             d.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.5"))
                 .Confirm(QStringLiteral("Eingabe pbeta="))
                 .Message(QStringLiteral("Parameter palpha und/oder pbeta falsch!"));
         },
         QStringLiteral("Parameter palpha und/oder pbeta falsch!")},
        {"lot size zero", "MenuItem3",
         [](ModalDriver& d) {
             d.Type(QStringLiteral("Eingabe N="), QStringLiteral("0")).Message(QStringLiteral("Parameter N falsch!"));
         },
         QStringLiteral("Parameter N falsch!")},
        {"acceptance number not below the sample", "MenuItem2",
         [](ModalDriver& d) {
             d.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.01"))
                 .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.04"))
                 .Type(QStringLiteral("Eingabe N="), QStringLiteral("4000"))
                 .Type(QStringLiteral("Eingabe n="), QStringLiteral("5"))
                 .Type(QStringLiteral("Eingabe c="), QStringLiteral("5"))
                 .Message(QStringLiteral("++++ falsche Eingabe"));
         },
         QStringLiteral("++++ falsche Eingabe")},
    };
    auto* progress = Control<QProgressBar>("ProgressBar1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A finished run first, so that the bar has something to lose.
            ModalDriver driver;
            driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100"))
                .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.5"))
                .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("2"))
                .Type(QStringLiteral("Eingabe n="), QStringLiteral("10"))
                .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
            RunFromMenu("MenuItem3");
            driver.ExpectDone();
            ASSERT_EQ(window_->statusBar()->currentMessage(), QString::fromUtf8(kRunFinishedStatus));
            ASSERT_EQ(progress->value(), progress->maximum());
        }
        ModalDriver driver;
        c.script(driver);
        RunFromMenu(c.command);
        driver.ExpectDone();
        EXPECT_EQ(progress->value(), progress->minimum());
        EXPECT_EQ(window_->statusBar()->currentMessage(), QString::fromUtf8(kRunRefusedStatus) + c.message);
        EXPECT_TRUE(Action(c.command)->isEnabled());
    }
}

TEST_F(MainWindowTest, AbbrechenBetweenRunsChangesNothing) {
    ModalDriver driver;
    driver.Cancel(QStringLiteral("Eingabe palpha="));
    Action("doppplan")->trigger();
    RunFromMenu("MenuItem1");
    driver.ExpectDone();
    const QString memo = Memo()->toPlainText();
    const QString status = window_->statusBar()->currentMessage();
    const QString elapsed = Control<QLabel>("Label2")->text();

    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(window_->Running());
    EXPECT_EQ(Memo()->toPlainText(), memo);
    EXPECT_TRUE(Action("doppplan")->isChecked());
    EXPECT_TRUE(Action("keinD")->isChecked());
    EXPECT_EQ(Control<QProgressBar>("ProgressBar1")->value(), Control<QProgressBar>("ProgressBar1")->minimum());
    EXPECT_EQ(window_->statusBar()->currentMessage(), status);
    EXPECT_EQ(Control<QLabel>("Label2")->text(), elapsed);
    for (const char* name : {"MenuItem1", "MenuItem2", "MenuItem3", "einfplan", "doppplan", "keinD"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
}

}  // namespace

// Keyboard use: Alt letters open the menus, F10 opens the menu bar, F1 the
// guide; the memo takes no typing but lets its text be selected and copied,
// and Tab moves on.
class KeyboardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        MainWindowTest::TearDown();
    }
    // The menu that is open now, if any.
    static QMenu* OpenMenu() {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible() ? menu : nullptr;
    }
};

TEST_F(KeyboardTest, AltLetterOpensEachMenu) {
    const struct {
        Qt::Key key;
        const char* menu;
    } cases[] = {{Qt::Key_P, "planart"}, {Qt::Key_D, "druck"}, {Qt::Key_R, "Rechnung"},
                 {Qt::Key_G, "grafik"},  {Qt::Key_H, "hilfe"}};
    for (const auto& c : cases) {
        QTest::keyClick(window_.get(), c.key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }, 2000)) << c.menu;
        EXPECT_EQ(OpenMenu()->objectName(), QString::fromLatin1(c.menu));
        OpenMenu()->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() == nullptr; }, 2000));
    }
    EXPECT_TRUE(Memo()->toPlainText().isEmpty()) << "no letter reached the memo";
}

TEST_F(KeyboardTest, AltLettersChooseAnItemInAnOpenMenu) {
    // Alt+P, then d: "doppelter Plan".
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }, 2000));
    QTest::keyClick(OpenMenu(), Qt::Key_D);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Action("doppplan")->isChecked(); }, 2000));
    EXPECT_FALSE(Action("einfplan")->isChecked());
}

TEST_F(KeyboardTest, F10OpensTheMenuBarAtItsFirstMenu) {
    QTest::keyClick(window_.get(), Qt::Key_F10);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() != nullptr; }, 2000));
    EXPECT_EQ(OpenMenu()->objectName(), QStringLiteral("planart"));
    // The arrow keys walk on to the next menu.
    QTest::keyClick(OpenMenu(), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([] { return OpenMenu() && OpenMenu()->objectName() == "druck"; }, 2000));
}

TEST_F(KeyboardTest, F1OpensTheGuide) {
    EXPECT_EQ(window_->Guide(), nullptr);
    QTest::keyClick(window_.get(), Qt::Key_F1);
    ASSERT_NE(window_->Guide(), nullptr);
    EXPECT_TRUE(window_->Guide()->isVisible());
    // Once more: the same window, not a second one.
    GuideWindow* guide = window_->Guide();
    guide->close();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_.get(), Qt::Key_F1);
    EXPECT_EQ(window_->Guide(), guide);
    EXPECT_TRUE(guide->isVisible());
}

TEST_F(KeyboardTest, MemoCannotBeEditedButItsTextCanBeCopied) {
    ModalDriver driver;
    driver.Cancel(QStringLiteral("Eingabe palpha="));
    RunFromMenu("MenuItem2");
    driver.ExpectDone();
    const QString memo = Memo()->toPlainText();
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_TRUE(Memo()->isReadOnly());

    // Typing, deleting and pasting change nothing, also after selecting all.
    Memo()->setFocus();
    QTest::keyClicks(Memo(), QStringLiteral("xyz"));
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_Space);
    QTest::keyClick(Memo(), Qt::Key_Delete);
    QTest::keyClick(Memo(), Qt::Key_Backspace);
    QApplication::clipboard()->setText(QStringLiteral("eingefügt"));
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), memo);

    // Select all and copy: the clipboard holds the results.
    QApplication::clipboard()->clear();
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), memo);
    // A selection by keyboard too.
    QTest::keyClick(Memo(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Memo()->textCursor().selectedText(), memo.section(QLatin1Char('\n'), 0, 0));
}

TEST_F(KeyboardTest, TabMovesTheFocusOnFromTheMemo) {
    Memo()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Memo()->hasFocus(); }, 2000));
    QTest::keyClick(Memo(), Qt::Key_Tab);
    EXPECT_FALSE(Memo()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), Control<QPushButton>("Button1"));
    EXPECT_FALSE(Memo()->toPlainText().contains(QLatin1Char('\t')));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Memo()->hasFocus());
}

}  // namespace stp::ui
