// Large lots: time of whole runs and peak resident memory, which must not
// grow with N because the work tables hold only the counts a measure touches.
//   ./build/release/bench/bench_large_lots
// Figures: wall time per run; counter peak_rss_MB is the process's peak
// resident set after the run (ru_maxrss), comparable across N.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench_dialog.h"

namespace stp::bench {
namespace {

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// "Einzelwerte" of the single plan n = 20, c = 1.
void BM_IndividualSingleSmallPlan(benchmark::State& s) {
    RunState state = BenchState();
    const double N = static_cast<double>(s.range(0));
    for (auto _ : s) {
        auto dialog = ScriptOf({0.01, 0.04, N, 20, 1});
        CalculationRun(state, dialog, PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues);
    }
    s.counters["peak_rss_MB"] = PeakRssMegabytes();
    s.counters["table_bytes"] = static_cast<double>(state.work.primary.CapacityBytes() + state.work.secondary.CapacityBytes());
    s.SetLabel(state.summary.Get(4));
}
BENCHMARK(BM_IndividualSingleSmallPlan)->Arg(4000)->Arg(100000000)->Arg(2000000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace stp::bench
