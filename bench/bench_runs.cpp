// Whole calculation runs through CalculationRun with scripted answers: the
// time a user waits after the last prompt. Figures: wall time per run; the
// second argument 1 attaches a RunControl (cancel checks and progress) as the
// window does, 0 runs without one, so the two show what they cost.
//   ./build/release/bench/bench_runs
#include <benchmark/benchmark.h>

#include "bench_dialog.h"

namespace stp::bench {
namespace {

constexpr double kPalpha = 0.01, kPbeta = 0.04, kAlpha = 0.05, kBeta = 0.1;

// Optimal single plan, default design points, print level 2.
void BM_OptimalSingle(benchmark::State& s) {
    RunState state = BenchState();
    RunControl control;  // the window attaches one to every run
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, kAlpha, kBeta, N});
        CalculationRun(state, dialog, kSinglePlan, kBriefPrint, kOptimalPlan);
    }
    s.SetLabel("c=" + std::to_string(state.params.c) + " n=" + std::to_string(state.params.n));
}
BENCHMARK(BM_OptimalSingle)->Args({4000, 0})->Args({4000, 1})->Args({1000000, 0})->Args({1000000, 1})->Args({10000000, 0})->Args({10000000, 1})->Unit(benchmark::kMillisecond);

// Optimal double plan with faktor 1, print level 2: search, efforts and AOQL.
void BM_OptimalDouble(benchmark::State& s) {
    RunState state = BenchState();
    RunControl control;  // the window attaches one to every run
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, kAlpha, kBeta, N, 1});
        CalculationRun(state, dialog, kDoublePlan, kBriefPrint, kOptimalPlan);
    }
    s.SetLabel(state.summary.Get(3));
}
BENCHMARK(BM_OptimalDouble)->Args({4000, 0})->Args({4000, 1})->Args({1000000, 0})->Args({1000000, 1})->Args({10000000, 0})->Args({10000000, 1})->Unit(benchmark::kMillisecond);

// "Einzelwerte" of the single plan n = 196, c = 4 and of the double plan 99/99, 0/3/4.
void BM_IndividualSingle(benchmark::State& s) {
    RunState state = BenchState();
    RunControl control;  // the window attaches one to every run
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, N, 196, 4});
        CalculationRun(state, dialog, kSinglePlan, kNoPrint, kIndividualValues);
    }
}
BENCHMARK(BM_IndividualSingle)->Args({4000, 0})->Args({4000, 1})->Args({10000000, 0})->Args({10000000, 1})->Unit(benchmark::kMillisecond);

void BM_IndividualDouble(benchmark::State& s) {
    RunState state = BenchState();
    RunControl control;  // the window attaches one to every run
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({kPalpha, kPbeta, N, 99, 99, 0, 3, 4});
        CalculationRun(state, dialog, kDoublePlan, kNoPrint, kIndividualValues);
    }
}
BENCHMARK(BM_IndividualDouble)->Args({4000, 0})->Args({4000, 1})->Args({10000000, 0})->Args({10000000, 1})->Unit(benchmark::kMillisecond);

// "Funktionen" with Endwert 0.5 and 200 grid steps.
void BM_FunctionsSingle(benchmark::State& s) {
    RunState state = BenchState();
    RunControl control;  // the window attaches one to every run
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({N, 0.5, 200, 196, 4});
        CalculationRun(state, dialog, kSinglePlan, kNoPrint, kFunctionTables);
    }
}
BENCHMARK(BM_FunctionsSingle)->Args({4000, 0})->Args({4000, 1})->Args({10000000, 0})->Args({10000000, 1})->Unit(benchmark::kMillisecond);

void BM_FunctionsDouble(benchmark::State& s) {
    RunState state = BenchState();
    RunControl control;  // the window attaches one to every run
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        ListDialog dialog({N, 0.5, 200, 99, 99, 0, 3, 4});
        CalculationRun(state, dialog, kDoublePlan, kNoPrint, kFunctionTables);
    }
}
BENCHMARK(BM_FunctionsDouble)->Args({4000, 0})->Args({4000, 1})->Args({10000000, 0})->Args({10000000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stp::bench
