// Whole calculation runs through CalculationRun with scripted answers: the
// time a user waits after the last prompt. Figures: wall time per run; the
// second argument 1 attaches a RunControl (cancel checks and progress) as the
// window does, 0 runs without one, so the two show what they cost.
//   ./build/release/bench/bench_runs
#include <benchmark/benchmark.h>

#include <functional>

#include "bench_dialog.h"
#include "design/plan_measures.h"

namespace stp::bench {
namespace {

constexpr double kPalpha = 0.01, kPbeta = 0.04, kAlpha = 0.05, kBeta = 0.1;

// Runs one command per iteration with the answers that `script` gives for N;
// `label` names the result.
void RunCommand(benchmark::State& s, PlanKind kind, PrintLevel level, CalcMode mode,
                const std::function<std::vector<double>(double N)>& script,
                const std::function<std::string(const RunState&)>& label = {}) {
    RunState state = BenchState();
    RunControl control;
    if (s.range(1)) state.work.control = &control;
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        auto dialog = ScriptOf(script(N));
        CalculationRun(state, dialog, kind, level, mode);
    }
    if (label) s.SetLabel(label(state));
}

// Optimal single plan, default design points, print level 2.
void BM_OptimalSingle(benchmark::State& s) {
    RunCommand(
        s, PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan, [](double N) { return std::vector{kPalpha, kPbeta, kAlpha, kBeta, N}; },
        [](const RunState& st) { return "c=" + std::to_string(st.params.c) + " n=" + std::to_string(st.params.n); });
}

// Optimal double plan with faktor 1, print level 2: search, efforts and AOQL.
void BM_OptimalDouble(benchmark::State& s) {
    RunCommand(
        s, PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan,
        [](double N) { return std::vector{kPalpha, kPbeta, kAlpha, kBeta, N, 1.0}; },
        [](const RunState& st) { return st.summary.Get(3); });
}

// "Einzelwerte" of the single plan n = 196, c = 4 and of the double plan 99/99, 0/3/4.
void BM_IndividualSingle(benchmark::State& s) {
    RunCommand(s, PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues,
               [](double N) { return std::vector{kPalpha, kPbeta, N, 196.0, 4.0}; });
}

void BM_IndividualDouble(benchmark::State& s) {
    RunCommand(s, PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues,
               [](double N) { return std::vector{kPalpha, kPbeta, N, 99.0, 99.0, 0.0, 3.0, 4.0}; });
}

// "Funktionen" with Endwert 0.5 and 200 grid steps.
void BM_FunctionsSingle(benchmark::State& s) {
    RunCommand(s, PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, [](double N) { return std::vector{N, 0.5, 200.0, 196.0, 4.0}; });
}

void BM_FunctionsDouble(benchmark::State& s) {
    RunCommand(s, PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables,
               [](double N) { return std::vector{N, 0.5, 200.0, 99.0, 99.0, 0.0, 3.0, 4.0}; });
}

// A command-line run: the run, then the report's measures of its plan.
// First argument: 0 "Einzelwerte" of the tight double plan 264 252 / 528 504,
// 0 / 174 / 441 at N = 10^7, 1 the search for 0.0005 / 0.0006, alpha 0.01,
// beta 0.05, faktor 2 that finds it. Second argument: 1 the report takes
// the measures the run computed, 0 it measures the plan anew (as before).
void BM_CommandLineReport(benchmark::State& s) {
    constexpr double N = 10000000, palpha = 0.0005, pbeta = 0.0006;
    const bool search = s.range(0) == 1, known = s.range(1) == 1;
    for (auto _ : s) {
        RunState state = BenchState();
        auto dialog = search ? ScriptOf({palpha, pbeta, 0.01, 0.05, N, 2.0})
                             : ScriptOf({palpha, pbeta, N, 264252.0, 528504.0, 0.0, 174.0, 441.0});
        CalculationRun(state, dialog, PlanKind::Double, PrintLevel::None,
                       search ? CalcMode::OptimalPlan : CalcMode::IndividualValues);
        const PlanMeasures m = MeasurePlan(state.work, *state.last_plan, state.params.palpha, state.params.pbeta,
                                           known ? &state.last_measures : nullptr);
        benchmark::DoNotOptimize(m.aoql);
    }
    s.SetLabel(std::string(search ? "search" : "Einzelwerte") + (known ? ", measures from the run" : ", measured anew"));
}

void Lots(benchmark::internal::Benchmark* b, std::initializer_list<std::int64_t> lots) {
    for (std::int64_t N : lots)
        for (std::int64_t control : {0, 1}) b->Args({N, control});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OptimalSingle)->Apply([](auto* b) { Lots(b, {4000, 1000000, 10000000}); });
BENCHMARK(BM_OptimalDouble)->Apply([](auto* b) { Lots(b, {4000, 1000000, 10000000}); });
BENCHMARK(BM_IndividualSingle)->Apply([](auto* b) { Lots(b, {4000, 10000000}); });
BENCHMARK(BM_IndividualDouble)->Apply([](auto* b) { Lots(b, {4000, 10000000}); });
BENCHMARK(BM_FunctionsSingle)->Apply([](auto* b) { Lots(b, {4000, 10000000}); });
BENCHMARK(BM_FunctionsDouble)->Apply([](auto* b) { Lots(b, {4000, 10000000}); });
BENCHMARK(BM_CommandLineReport)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stp::bench
