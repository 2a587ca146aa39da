// Double plan measures for the default plan n1 = n2 = 99, c1 = 0, c2 = 3,
// c3 = 4 at growing lot sizes.
//
// Figures: time per call. DoubleOC and DoubleEffort should not depend on N.
// DoubleAOQL (pruned walk) is to be compared with DoubleAOQLReference (the
// literal walk over every i / N, i = 0 … N div 2) at the same N; the counter
// "evaluations" is the number of lot qualities the pruned walk evaluated
// exactly, "speedup" the literal count N div 2 + 1 divided by it.
//
//   cmake --build <dir> --target bench_stats_double && <dir>/bench/bench_stats_double
#include <benchmark/benchmark.h>

#include <cstdint>

#include "design/printed_measures.h"
#include "stats/double_plan.h"
#include "stats/double_plan_detail.h"
#include "stats/workspace.h"

namespace {

constexpr std::int32_t n1 = 99, n2 = 99, c1 = 0, c2 = 3, c3 = 4;

stp::Workspace& WorkspaceFor(std::int32_t N) {
    static stp::Workspace ws;
    ws.SizeFor(N);
    return ws;
}

void BM_DoubleOC(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    stp::Workspace& ws = WorkspaceFor(N);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stp::DoubleOC(ws, N, {n1, n2, c1, c2, c3}, 0.01));
        benchmark::DoNotOptimize(stp::DoubleOC(ws, N, {n1, n2, c1, c2, c3}, 0.04));
    }
    state.SetLabel("two points (0.01, 0.04)");
}
BENCHMARK(BM_DoubleOC)->Arg(4000)->Arg(100000)->Arg(1000000);

void BM_DoubleEffort(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    stp::Workspace& ws = WorkspaceFor(N);
    for (auto _ : state) {
        const stp::DoubleEfforts efforts = stp::DoubleEffort(ws, N, {n1, n2, c1, c2, c3}, 0.01);
        benchmark::DoNotOptimize(efforts.uncurtailed);
        benchmark::DoNotOptimize(efforts.curtailed);
    }
}
BENCHMARK(BM_DoubleEffort)->Arg(4000)->Arg(100000)->Arg(1000000);

void BM_DoubleAOQL(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    stp::Workspace& ws = WorkspaceFor(N);
    std::int64_t last_evaluations = 0;
    for (auto _ : state) {
        const stp::AoqlResult aoql = stp::DoubleAOQLWalk(ws, N, {n1, n2, c1, c2, c3});
        benchmark::DoNotOptimize(aoql.value);
        last_evaluations = aoql.evaluations;
    }
    const auto evaluations = static_cast<double>(last_evaluations);
    state.counters["evaluations"] = evaluations;
    state.counters["speedup"] = static_cast<double>(N / 2 + 1) / evaluations;
}
BENCHMARK(BM_DoubleAOQL)
    ->Arg(4000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Arg(100000000)
    ->Unit(benchmark::kMicrosecond);

// The plan found for 0.05 / 0.075, alpha 0.05, beta 0.10, faktor 2 at
// N = 10^8: its AOQL is the larger part of that whole run.
void BM_DoubleAOQLTightPlan(benchmark::State& state) {
    constexpr std::int32_t N = 100000000;
    stp::Workspace& ws = WorkspaceFor(N);
    std::int64_t last_evaluations = 0;
    for (auto _ : state) {
        const stp::AoqlResult aoql = stp::DoubleAOQLWalk(ws, N, {267, 534, 0, 24, 50});
        benchmark::DoNotOptimize(aoql.value);
        last_evaluations = aoql.evaluations;
    }
    state.counters["evaluations"] = static_cast<double>(last_evaluations);
}
BENCHMARK(BM_DoubleAOQLTightPlan)->Unit(benchmark::kMillisecond);

// The evaluation of the plan found for 0.0005 / 0.0006, alpha 0.01, beta
// 0.05, faktor 2 at N = 10^7, as the run makes it after the search: both
// efforts, then the AOQL, from a fresh workspace. Its second samples of
// 528 504 items, one for each count 1 … 174 of the first, are passes whose
// bits the file prints.
void BM_TightPlanEvaluation(benchmark::State& state) {
    constexpr std::int32_t N = 10000000;
    const stp::DoublePlan plan{264252, 528504, 0, 174, 441};
    for (auto _ : state) {
        stp::Workspace ws;
        ws.SizeFor(N);
        benchmark::DoNotOptimize(stp::DoubleEffort(ws, N, plan, 0.0005).curtailed);
        if (state.range(0) > 0) benchmark::DoNotOptimize(stp::DoubleEffort(ws, N, plan, 0.0006).curtailed);
        if (state.range(0) > 1) benchmark::DoNotOptimize(stp::DoubleAOQLWalk(ws, N, plan).value);
    }
    const char* const labels[] = {"effort at palpha", "both efforts", "both efforts and the AOQL"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_TightPlanEvaluation)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same evaluation as the runs make it for their texts: the curtailed
// efforts from their enclosures and the AOQL walk ending on the enclosure of
// its maximum, each computed only where the enclosure's ends print
// different digits. Compare with BM_TightPlanEvaluation/2.
void BM_TightPlanPrinted(benchmark::State& state) {
    constexpr std::int32_t N = 10000000;
    const stp::DoublePlan plan{264252, 528504, 0, 174, 441};
    for (auto _ : state) {
        stp::Workspace ws;
        ws.SizeFor(N);
        benchmark::DoNotOptimize(stp::DoubleEffortsToPrint(ws, N, plan, 0.0005).curtailed.value);
        benchmark::DoNotOptimize(stp::DoubleEffortsToPrint(ws, N, plan, 0.0006).curtailed.value);
        benchmark::DoNotOptimize(stp::DoubleAOQLToPrint(ws, N, plan).value);
    }
    state.SetLabel("both efforts and the AOQL, as printed");
}
BENCHMARK(BM_TightPlanPrinted)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DoubleAOQLReference(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    stp::Workspace& ws = WorkspaceFor(N);
    for (auto _ : state) benchmark::DoNotOptimize(stp::detail::DoubleAOQLReference(ws, N, {n1, n2, c1, c2, c3}).value);
}
BENCHMARK(BM_DoubleAOQLReference)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);
// One literal walk at N = 10^6, to measure the ratio there directly.
BENCHMARK(BM_DoubleAOQLReference)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
