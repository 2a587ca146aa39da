// Whole calculation runs through CalculationRun with scripted answers: the
// time a user waits after the last prompt. Figures: wall time per run.
//   ./build/release/bench/bench_runs
#include <benchmark/benchmark.h>

#include "bench_dialog.h"

namespace stp::bench {
namespace {

constexpr double kPalpha = 0.01, kPbeta = 0.04, kAlpha = 0.05, kBeta = 0.1;

// Optimal single plan, default design points, print level 2.
void BM_OptimalSingle(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, kAlpha, kBeta, N});
        CalculationRun(state, dialog, kSinglePlan, kBriefPrint, kOptimalPlan);
    }
    s.SetLabel("c=" + std::to_string(state.params.c) + " n=" + std::to_string(state.params.n));
}
BENCHMARK(BM_OptimalSingle)->Arg(4000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// Optimal double plan with faktor 1, print level 2: search, efforts and AOQL.
void BM_OptimalDouble(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, kAlpha, kBeta, N, 1});
        CalculationRun(state, dialog, kDoublePlan, kBriefPrint, kOptimalPlan);
    }
    s.SetLabel(state.summary.Get(3));
}
BENCHMARK(BM_OptimalDouble)->Arg(4000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// "Einzelwerte" of the single plan n = 196, c = 4 and of the double plan 99/99, 0/3/4.
void BM_IndividualSingle(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, N, 196, 4});
        CalculationRun(state, dialog, kSinglePlan, kNoPrint, kIndividualValues);
    }
}
BENCHMARK(BM_IndividualSingle)->Arg(4000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_IndividualDouble(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, N, 99, 99, 0, 3, 4});
        CalculationRun(state, dialog, kDoublePlan, kNoPrint, kIndividualValues);
    }
}
BENCHMARK(BM_IndividualDouble)->Arg(4000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// "Funktionen" with Endwert 0.5 and 200 grid steps.
void BM_FunctionsSingle(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({N, 0.5, 200, 196, 4});
        CalculationRun(state, dialog, kSinglePlan, kNoPrint, kFunctionTables);
    }
}
BENCHMARK(BM_FunctionsSingle)->Arg(4000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_FunctionsDouble(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({N, 0.5, 200, 99, 99, 0, 3, 4});
        CalculationRun(state, dialog, kDoublePlan, kNoPrint, kFunctionTables);
    }
}
BENCHMARK(BM_FunctionsDouble)->Arg(4000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stp::bench
