// How long "Abbrechen" takes to stop a long run: a "Funktionen" table of a
// double plan at N = 10 000 000 with 100 000 rows computes on a thread of its
// own; some 100 ms into the table the cancel is requested, and the figure is
// the time from that request to the return of CalculationRun (the result
// file closed). The user asks for this to stay below 0.5 s.
//   ./build/release/bench/bench_cancel
// Reported: the mean per iteration (manual time) and the counter max_ms, the
// slowest stop seen; rows_done tells how far the table had come.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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

}  // namespace
}  // namespace stp::bench
