// The measures' long passes stop at the run control of their thread: a chart
// that is no longer wanted must not hold its worker for the minutes a pass
// over a very large sample takes. An active control that is not cancelled
// leaves every value as it is without one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/run_control.h"
#include "stats/single_plan.h"
#include "support/reference.h"

namespace stp {
namespace {

using stp::testing::Bits;

// A lot whose samples take passes of many thousand steps.
constexpr std::int32_t kLot = 100000;
constexpr SinglePlan kSingle{20000, 30};
constexpr DoublePlan kDouble{12000, 24000, 10, 40, 60};
constexpr double kQuality = 0.0015;

struct Measure {
    const char* name;
    std::function<double(Workspace&)> value;
};

const Measure kMeasures[] = {
    {"SingleOC", [](Workspace& ws) { return SingleOC(ws, kLot, kSingle, kQuality); }},
    {"SingleAOQ", [](Workspace& ws) { return SingleAOQ(ws, kLot, kSingle, kQuality); }},
    {"SingleCurtailedEffort", [](Workspace& ws) { return SingleCurtailedEffort(ws, kLot, kSingle, kQuality); }},
    {"SingleATI", [](Workspace& ws) { return SingleATI(ws, kLot, kSingle, kQuality); }},
    {"DoubleOC", [](Workspace& ws) { return DoubleOC(ws, kLot, kDouble, kQuality); }},
    {"DoubleAOQ", [](Workspace& ws) { return DoubleAOQ(ws, kLot, kDouble, kQuality); }},
    {"DoubleEffort", [](Workspace& ws) { return DoubleEffort(ws, kLot, kDouble, kQuality).curtailed; }},
    {"DoubleATI", [](Workspace& ws) { return DoubleATI(ws, kLot, kDouble, kQuality); }},
};

class ThreadControlTest : public ::testing::TestWithParam<Measure> {
protected:
    void SetUp() override { ws_.SizeFor(kLot); }
    Workspace ws_;
};

TEST_P(ThreadControlTest, ACancelledControlStopsTheMeasure) {
    RunControl control;
    control.RequestCancel();
    ActiveControlScope scope(&control);
    EXPECT_THROW(GetParam().value(ws_), RunCancelled);
}

TEST_P(ThreadControlTest, AControlNotCancelledLeavesTheValue) {
    const double without = GetParam().value(ws_);
    ASSERT_GT(without, 0.0);
    RunControl control;
    ActiveControlScope scope(&control);
    EXPECT_EQ(Bits(GetParam().value(ws_)), Bits(without));
}

TEST(ThreadControlScopeTest, TheScopeEndsWithItsBlockAndRestoresTheOuterControl) {
    Workspace ws;
    ws.SizeFor(kLot);
    RunControl outer;
    ActiveControlScope outer_scope(&outer);
    {
        RunControl cancelled;
        cancelled.RequestCancel();
        ActiveControlScope inner(&cancelled);
        EXPECT_THROW(SingleOC(ws, kLot, kSingle, kQuality), RunCancelled);
    }
    EXPECT_NO_THROW(SingleOC(ws, kLot, kSingle, kQuality));
    outer.RequestCancel();
    EXPECT_THROW(SingleOC(ws, kLot, kSingle, kQuality), RunCancelled);
}

INSTANTIATE_TEST_SUITE_P(Measures, ThreadControlTest, ::testing::ValuesIn(kMeasures),
                         [](const ::testing::TestParamInfo<Measure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stp
