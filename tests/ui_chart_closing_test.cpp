// Closing the chart window, or the main window, while a chart of a very
// large lot is computed: the window goes at once and the computation stops
// at its next check instead of holding a worker.
#include <QAction>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include "support/main_window_fixture.h"
#include "ui/chart_window.h"
#include "ui/plan_list_model.h"

namespace stp::ui {
namespace {

// Closing never waits longer than this.
constexpr qint64 kCloseLimitMs = 500;

struct LargeChart {
    const char* what;
    PlanSnapshot plan;
};

// Charts that compute for minutes: a double plan at N = 10^7 with
// n1 = n2 = 40 000, and a single plan of 6·10^8 items from the largest lot.
const LargeChart kLargeCharts[] = {
    {"double plan, N = 10^7", PlanSnapshot::Double(10000000, {40000, 40000, 2, 6, 9})},
    {"single plan, N = 2147483646", PlanSnapshot::Single(2147483646, {600000000, 5})},
};

void PrintTo(const LargeChart& chart, std::ostream* os) { *os << chart.what; }

// Waits until the chart computation has gone deep into its work.
void LetItCompute(ChartWindow* chart) {
    ASSERT_TRUE(chart->Busy());
    QTest::qWait(400);
    ASSERT_TRUE(chart->Busy()) << "the computation should still run";
}

bool WorkersFreeSoon() {
    return QTest::qWaitFor([] { return ChartWindow::BusyWorkers() == 0; }, kCloseLimitMs);
}

class ChartClosingTest : public stp::testing::MainWindowFixture,
                         public ::testing::WithParamInterface<LargeChart> {};

TEST_P(ChartClosingTest, ClosingTheChartWindowReturnsAtOnce) {
    window_->Plans()->AddPlan(GetParam().plan);
    Action("kennlinien")->trigger();
    ChartWindow* chart = window_->Charts();
    ASSERT_NE(chart, nullptr);
    LetItCompute(chart);
    QElapsedTimer clock;
    clock.start();
    chart->close();
    EXPECT_LT(clock.elapsed(), kCloseLimitMs);
    EXPECT_FALSE(chart->isVisible());
    EXPECT_FALSE(chart->Busy());
    EXPECT_TRUE(WorkersFreeSoon()) << "a stale chart job still holds a worker";
}

TEST_P(ChartClosingTest, ClosingTheMainWindowReturnsAtOnce) {
    window_->Plans()->AddPlan(GetParam().plan);
    Action("kennlinien")->trigger();
    ChartWindow* chart = window_->Charts();
    ASSERT_NE(chart, nullptr);
    LetItCompute(chart);
    QElapsedTimer clock;
    clock.start();
    window_->close();
    EXPECT_LT(clock.elapsed(), kCloseLimitMs);
    EXPECT_FALSE(chart->isVisible());
    clock.restart();
    window_.reset();  // the program ends
    EXPECT_LT(clock.elapsed(), kCloseLimitMs);
    EXPECT_TRUE(WorkersFreeSoon()) << "a stale chart job still holds a worker";
}

INSTANTIATE_TEST_SUITE_P(LargeLots, ChartClosingTest, ::testing::ValuesIn(kLargeCharts),
                         [](const ::testing::TestParamInfo<LargeChart>& info) {
                             return info.param.plan.IsDouble() ? std::string("DoublePlan") : std::string("SinglePlan");
                         });

}  // namespace
}  // namespace stp::ui
