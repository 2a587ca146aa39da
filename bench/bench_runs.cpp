// Whole calculation runs through CalculationRun with scripted answers: the
// time a user waits after the last prompt. Figures: wall time per run; the
// second argument 1 attaches a RunControl (cancel checks and progress) as the
// window does, 0 runs without one, so the two show what they cost.
//   ./build/release/bench/bench_runs
#include <benchmark/benchmark.h>

#include <functional>

#include "bench_dialog.h"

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

}  // namespace
}  // namespace stp::bench
