// "Abbrechen" inside the long loops of the kernel and the measures: with the
// run's control active on the thread and the cancel requested, every loop
// whose length grows with the lot or the sample stops within a few thousand
// steps. Each case below would run for seconds to the end of its loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stats/bounds.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/run_control.h"
#include "stats/single_plan.h"

namespace stp {
namespace {

constexpr std::int32_t kLargestLot = 2147483646;

TEST(CancelInLongLoops, EveryLoopThatGrowsWithTheLotOrTheSampleStops) {
    Workspace ws;
    ws.SizeFor(kLargestLot);
    struct Case {
        const char* name;
        std::function<void()> work;
    };
    const std::vector<Case> cases = {
        {"product pass of a point probability",
         [] { HypergeometricProbability(kLargestLot, 1000, 600000000, 0); }},
        {"product pass with the coefficient built afterwards",
         [] { HypergeometricProbability(kLargestLot, 1000, 600000000, 40); }},
        {"zeroing below the support",
         [&] {
             double sum = 0.0;
             HypergeometricDistribution(kLargestLot, kLargestLot - 10, 1000000000, 0, 5, ws.primary, sum, ws.Sink());
         }},
        {"recurrence of a range",
         [&] {
             double sum = 0.0;
             // the start of a range this far from both ends is taken in log
             // space, so the time goes into the recurrence
             HypergeometricDistribution(kLargestLot, 1000000000, 1000000000, 499990000, 500100000, ws.primary, sum,
                                        ws.Sink());
         }},
        {"curtailed effort recurrence", [&] { SingleCurtailedEffort(ws, kLargestLot, SinglePlan{1000000000, 5}, 0.5); }},
        {"OC of a huge sample", [&] { SingleOC(ws, 855363581, SinglePlan{58715248, 1000}, 0.01); }},
        {"AOQ sum over a large acceptance number", [&] { SingleAOQ(ws, kLargestLot, SinglePlan{1000000000, 500000000}, 0.5); }},
        {"double plan OC", [&] { DoubleOC(ws, kLargestLot, DoublePlan{1000000000, 1000000000, 0, 1, 2}, 0.01); }},
        {"double plan effort", [&] { DoubleEffort(ws, kLargestLot, DoublePlan{1000000000, 1000000000, 0, 1, 2}, 0.01); }},
        {"enclosure of a double plan with large acceptance numbers",
         [] { EncloseDoubleAOQ(1000000000, DoublePlan{100000, 200000, 0, 5000, 20000}, 30000000); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunControl control;
        control.RequestCancel();
        ActiveControlScope scope(&control);
        EXPECT_THROW(c.work(), RunCancelled);
    }
}

TEST(CancelInLongLoops, WithoutAnActiveControlNothingIsPolled) {
    RunControl control;
    control.RequestCancel();
    {
        ActiveControlScope scope(&control);
    }
    EXPECT_NO_THROW(HypergeometricProbability(100000, 10, 50000, 0));
    // scopes nest and restore the outer control
    RunControl outer;
    ActiveControlScope outer_scope(&outer);
    {
        ActiveControlScope inner(&control);
        EXPECT_THROW(HypergeometricProbability(100000, 10, 50000, 0), RunCancelled);
    }
    EXPECT_NO_THROW(HypergeometricProbability(100000, 10, 50000, 0));
}

}  // namespace
}  // namespace stp
