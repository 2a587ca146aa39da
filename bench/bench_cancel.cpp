// How long "Abbrechen" takes to stop a long run: a "Funktionen" table of a
// double plan at N = 10 000 000 with 100 000 rows computes on a thread of its
// own; some 100 ms into the table the cancel is requested, and the figure is
// the time from that request to the return of CalculationRun (the result
// file closed). The user asks for this to stay below 0.5 s.
//   ./build/release/bench/bench_cancel
// Reported: the mean per iteration (manual time) and the counter max_ms, the
// slowest stop seen; rows_done tells how far the table had come.
// CancelDuringLongStep/<inputs>/<delay>: the same figure for runs whose single
// steps grow with the lot or the sample size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "bench_dialog.h"
#include "stats/run_control.h"

namespace stp::bench {
namespace {

using Clock = std::chrono::steady_clock;

void BM_CancelLongFunctionTable(benchmark::State& s) {
    RunState state = BenchState();
    double slowest = 0.0;
    double progress_at_stop = 0.0;
    for (auto _ : s) {
        RunControl control;
        state.work.control = &control;
        auto dialog = ScriptOf({10000000, 0.5, 100000, 99, 99, 0, 3, 4});
        Clock::time_point returned;
        std::thread run([&] {
            CalculationRun(state, dialog, PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables);
            returned = Clock::now();
        });
        // The table has begun once the progress moves; the work tables of
        // the large lot are sized by then.
        while (control.Progress() <= 0.0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Clock::time_point requested = Clock::now();
        control.RequestCancel();
        run.join();
        state.work.control = nullptr;

        const double seconds = std::chrono::duration<double>(returned - requested).count();
        s.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        progress_at_stop = control.Progress();
        if (progress_at_stop >= 1.0) s.SkipWithError("the run ended before the cancel took effect");
    }
    s.counters["max_ms"] = slowest * 1e3;
    s.counters["rows_done"] = progress_at_stop * 100000;
}
BENCHMARK(BM_CancelLongFunctionTable)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Runs whose single steps grow with N or n: the existence test at the largest
// lot, a table row of a sample of 6·10^8 items, the OC values and efforts of
// a sample of 58 715 248, double plans whose samples come near 10^9, a tight
// double design. The
// cancel is requested `delay` ms after the run started (s.range(0)), in the
// middle of such a step; the figure is the time until CalculationRun returns.
struct LongStep {
    PlanKind kind;
    PrintLevel level;
    CalcMode mode;
    std::vector<double> answers;
};

void CancelDuringLongStep(benchmark::State& s, const LongStep& step) {
    RunState state = BenchState();
    double slowest = 0.0;
    for (auto _ : s) {
        RunControl control;
        state.work.control = &control;
        auto dialog = ScriptOf(step.answers);
        Clock::time_point returned;
        std::atomic<bool> done{false};
        std::thread run([&] {
            CalculationRun(state, dialog, step.kind, step.level, step.mode);
            returned = Clock::now();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(s.range(0)));
        const Clock::time_point requested = Clock::now();
        control.RequestCancel();
        run.join();
        state.work.control = nullptr;
        if (returned <= requested) {
            s.SkipWithError("the run ended before the cancel was requested");
            break;
        }
        const double seconds = std::chrono::duration<double>(returned - requested).count();
        s.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
    }
    s.counters["max_ms"] = slowest * 1e3;
}

constexpr double kLargestLot = 2147483646;

void Delays(benchmark::internal::Benchmark* b) {
    b->Arg(150)->Arg(600)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(CancelDuringLongStep, ExistenceTestLargestLot,
                  LongStep{PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {0.01, 0.04, 0.05, 0.1, kLargestLot, 1}})
    ->Apply(Delays);
BENCHMARK_CAPTURE(CancelDuringLongStep, SingleTableRowsOfHugeSample,
                  LongStep{PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {kLargestLot, 0.5, 200, 600000000, 10}})
    ->Apply(Delays);
BENCHMARK_CAPTURE(CancelDuringLongStep, SingleValuesOfHugeSample,
                  LongStep{PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {0.01, 0.04, 855363581, 58715248, 1000}})
    ->Apply(Delays);
BENCHMARK_CAPTURE(CancelDuringLongStep, DoubleTableRowsOfHugeSamples,
                  LongStep{PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables, {kLargestLot, 0.5, 200, 1e9, 1e9, 0, 1, 2}})
    ->Apply(Delays);
// A tight double design: millions of combinations of acceptance numbers,
// most of them decided without evaluating a sample size (the slowest
// level-1 design of the sweep, so that both delays fall into its search).
BENCHMARK_CAPTURE(CancelDuringLongStep, TightDoubleDesign,
                  LongStep{PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan,
                           {0.0005, 0.0006, 0.01, 0.05, 100000000, 1}})
    ->Apply(Delays);
BENCHMARK_CAPTURE(CancelDuringLongStep, DoubleValuesOfHugeSamples,
                  LongStep{PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {0.01, 0.04, kLargestLot, 1e9, 1e9, 0, 1, 2}})
    ->Apply(Delays);

}  // namespace
}  // namespace stp::bench
