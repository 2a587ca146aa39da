// Drawing several plans in the chart window: the time the worker needs for
// the figures (lower edge, AOQL, values at the design points) and the curves
// of four plans at N = 10^6 on their shared range, from an empty cache.
//   ./build/release/bench/bench_charts
// Figure: wall time per drawing of all four plans (the window shows them
// when this is done); the window stays responsive throughout, since this
// runs on a worker thread. Counter points: grid points computed.
#include <benchmark/benchmark.h>

#include <vector>

#include "design/chart_data.h"

namespace stp::bench {
namespace {

// Two single and two double plans for (0.01; 0.95) and (0.04; 0.10).
std::vector<PlanSnapshot> FourPlans(std::int32_t N) {
    return {PlanSnapshot::Single(N, {200, 4}).WithDesignPoints(0.01, 0.04, 0.05, 0.1),
            PlanSnapshot::Single(N, {315, 7}).WithDesignPoints(0.01, 0.04, 0.05, 0.1),
            PlanSnapshot::Double(N, {100, 100, 0, 3, 4}).WithDesignPoints(0.01, 0.04, 0.05, 0.1),
            PlanSnapshot::Double(N, {125, 250, 1, 4, 6}).WithDesignPoints(0.01, 0.04, 0.05, 0.1)};
}

void BM_DrawFourPlans(benchmark::State& s) {
    const auto N = static_cast<std::int32_t>(s.range(0));
    const std::vector<PlanSnapshot> plans = FourPlans(N);
    double points = 0.0;
    for (auto _ : s) {
        RunControl control;
        std::vector<PlanFigures> figures;
        for (const PlanSnapshot& plan : plans) figures.push_back(ComputePlanFigures(plan, &control));
        const double p_end = SharedEndQuality(figures);
        points = 0.0;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const ChartData curves = ComputeChartCurves(plans[i], figures[i], p_end, &control);
            points += static_cast<double>(curves.Size());
            benchmark::DoNotOptimize(curves.oc.data());
        }
    }
    s.counters["points"] = points;
}
BENCHMARK(BM_DrawFourPlans)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same four plans when only the curves must be redrawn (figures known),
// as when a plan is checked or unchecked and the shared range changes.
void BM_RedrawFourPlansCurves(benchmark::State& s) {
    const auto N = static_cast<std::int32_t>(s.range(0));
    const std::vector<PlanSnapshot> plans = FourPlans(N);
    std::vector<PlanFigures> figures;
    for (const PlanSnapshot& plan : plans) figures.push_back(ComputePlanFigures(plan, nullptr));
    const double p_end = SharedEndQuality(figures);
    for (auto _ : s)
        for (std::size_t i = 0; i < plans.size(); ++i)
            benchmark::DoNotOptimize(ComputeChartCurves(plans[i], figures[i], p_end, nullptr).oc.data());
}
BENCHMARK(BM_RedrawFourPlansCurves)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace stp::bench
