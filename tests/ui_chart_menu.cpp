// The menu "Grafik" of the main window: "Kennlinien anzeigen" opens the
// curves of the last run's plan in a window of their own, which follows
// later runs while it stays open and changes nothing a run writes.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/chart_window.h"
#include "ui/mainwindow.h"

namespace stp::ui {
namespace {

using stp::testing::FixedClockRegional;
using stp::testing::ModalDriver;

constexpr int kChartWait = 120000;  // ms; a bound against hanging

class ChartMenuTest : public stp::testing::MainWindowFixture {
protected:
    // "Einzelwerte" of the single plan (n, c) at N = 500.
    void IndividualSingle(const char* n, const char* c) {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.01"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.04"))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("500"))
            .Type(QStringLiteral("Eingabe n="), QString::fromLatin1(n))
            .Type(QStringLiteral("Eingabe c="), QString::fromLatin1(c));
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
    }
    // "Funktionen" of the single plan n = 80, c = 2 at N = 1000.
    void FunctionsSingle() {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("1000"))
            .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.3"))
            .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("30"))
            .Type(QStringLiteral("Eingabe n="), QStringLiteral("80"))
            .Type(QStringLiteral("Eingabe c="), QStringLiteral("2"));
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
    }
    // Waits until the chart window shows the curves of the single plan (n, c).
    bool ChartShows(std::int32_t n, std::int32_t c) {
        return QTest::qWaitFor(
            [&] {
                ChartWindow* chart = window_->Charts();
                return chart && !chart->Busy() && chart->Data().Size() > 0 && chart->Data().plan.Kind() == PlanKind::Single &&
                       chart->Data().plan.AsSingle() == SinglePlan{n, c};
            },
            kChartWait);
    }
    int VisibleChartWindows() const {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ChartWindow*>(w) && w->isVisible()) ++count;
        return count;
    }
};

TEST_F(ChartMenuTest, GrafikFollowsRechnungAndItsItemWaitsForAPlan) {
    const QList<QAction*> menus = window_->menuBar()->actions();
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(Caption(menus[2]), QStringLiteral("Rechnung"));
    EXPECT_EQ(Caption(menus[3]), QStringLiteral("Grafik"));
    ASSERT_FALSE(menus[3]->menu()->actions().isEmpty());
    EXPECT_EQ(menus[3]->menu()->actions().first(), Action("kennlinien"));
    EXPECT_FALSE(Action("kennlinien")->isEnabled()) << "no run yet";

    // Runs without a plan leave it disabled: cancelled at a prompt, refused points.
    {
        ModalDriver driver;
        driver.Cancel(QStringLiteral("Eingabe palpha="));
        RunFromMenu("MenuItem1");
        driver.ExpectDone();
    }
    {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.04"))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Message(QStringLiteral("Parameter palpha und/oder pbeta falsch!"));
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
    }
    EXPECT_FALSE(Action("kennlinien")->isEnabled());
    Action("kennlinien")->trigger();
    EXPECT_EQ(window_->Charts(), nullptr);

    IndividualSingle("50", "1");
    EXPECT_TRUE(Action("kennlinien")->isEnabled());
    EXPECT_EQ(window_->Charts(), nullptr) << "the chart window never opens by itself";
    EXPECT_EQ(VisibleChartWindows(), 0);

    // A later run without a plan keeps the item and the plan.
    {
        ModalDriver driver;
        driver.Cancel(QStringLiteral("Eingabe N="));
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
    }
    EXPECT_TRUE(Action("kennlinien")->isEnabled());
    Action("kennlinien")->trigger();
    EXPECT_TRUE(ChartShows(50, 1)) << "the plan of the last run that had one";
}

TEST_F(ChartMenuTest, ChartWindowOpensFromTheMenuAndFollowsLaterRuns) {
    IndividualSingle("50", "1");
    Action("kennlinien")->trigger();
    ChartWindow* chart = window_->Charts();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_TRUE(chart->isWindow()) << "a window of its own, not a part of the main window";
    EXPECT_FALSE(chart->isModal());
    EXPECT_TRUE(chart->windowTitle().startsWith(QStringLiteral("Kennlinien"))) << chart->windowTitle().toStdString();
    EXPECT_TRUE(ChartShows(50, 1));

    // The main window stays usable next to it, and the chart follows.
    IndividualSingle("80", "2");
    EXPECT_TRUE(ChartShows(80, 2));
    EXPECT_TRUE(chart->windowTitle().startsWith(QStringLiteral("Kennlinien")));

    // Choosing the item again raises the same window.
    Action("kennlinien")->trigger();
    EXPECT_EQ(window_->Charts(), chart);
    EXPECT_EQ(VisibleChartWindows(), 1);

    // Closed, it no longer follows; reopened, it shows the latest plan.
    chart->close();
    IndividualSingle("60", "0");
    QTest::qWait(50);
    EXPECT_EQ(chart->Data().plan.AsSingle().n, 80);
    Action("kennlinien")->trigger();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_TRUE(ChartShows(60, 0));

    // Closing the main window takes the chart window along.
    window_->close();
    EXPECT_FALSE(chart->isVisible());
}

// A plan that the measures cannot evaluate is refused before anything is
// computed and never becomes the plan of the charts, even with the chart
// window open and following the runs.
TEST_F(ChartMenuTest, RefusedPlansNeverReachTheChartWindow) {
    IndividualSingle("50", "1");
    Action("kennlinien")->trigger();
    ChartWindow* chart = window_->Charts();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(ChartShows(50, 1));
    QSignalSpy ready(chart, &ChartWindow::DataReady);
    QSignalSpy failed(chart, &ChartWindow::ComputationFailed);

    const QString refused = QStringLiteral("++++ falsche Eingabe");
    {
        SCOPED_TRACE("Einzelwerte, n = N");
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.01"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.04"))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("500"))
            .Type(QStringLiteral("Eingabe n="), QStringLiteral("500"))
            .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"))
            .Message(refused);
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
        EXPECT_FALSE(chart->Busy()) << "a chart computation began";
    }
    {
        SCOPED_TRACE("Funktionen, n1 + n2 > N");
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100"))
            .Confirm(QStringLiteral("Eingabe Endwert p="))
            .Confirm(QStringLiteral("Eingabe nstuetz="))
            .TypeDoublePlan("60", "60", "0", "1", "2")
            .Message(refused);
        Action("doppplan")->trigger();
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        EXPECT_FALSE(chart->Busy()) << "a chart computation began";
        // The memo shows the reset summary, without the table's closing text.
        const QStringList lines = MemoLines();
        ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
    }
    QTest::qWait(100);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(chart->Data().plan.Kind(), PlanKind::Single);
    EXPECT_EQ(chart->Data().plan.N, 500);
    EXPECT_EQ(chart->Data().plan.AsSingle().n, 50);
    EXPECT_EQ(chart->Data().plan.AsSingle().c, 1);

    // Reopened from the menu, it still shows the last plan that was evaluated.
    chart->close();
    Action("kennlinien")->trigger();
    EXPECT_TRUE(ChartShows(50, 1));
}

TEST_F(ChartMenuTest, FileAndMemoAreTheSameWithTheChartWindowOpen) {
    OpenWindow(FixedClockRegional());
    FunctionsSingle();
    const QByteArray file_without = ResultFileBytes();
    const QStringList memo_without = MemoLines();
    ASSERT_FALSE(file_without.isEmpty());

    Action("kennlinien")->trigger();
    ASSERT_TRUE(ChartShows(80, 2));
    FunctionsSingle();
    EXPECT_TRUE(ChartShows(80, 2));
    EXPECT_TRUE(ResultFileBytes() == file_without) << "erg.txt changed with the chart window open";
    EXPECT_EQ(MemoLines(), memo_without);
}

}  // namespace
}  // namespace stp::ui
