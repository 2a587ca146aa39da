// "stichprobenplaner table": designs per second for a table of optimal-plan
// designs, computed in parallel as the command does (one worker per core).
//   ./build/release/bench/bench_table
// Figures: items_per_second is designs per second for one table of eight
// designs (palpha from 0.005 to 0.02, pbeta four to six times palpha) at the
// lot size of the first argument; the second argument is the plan kind
// (1 single, 2 double). Compare runs on the same machine and core count;
// the label shows the workers used.
#include <benchmark/benchmark.h>

#include <thread>

#include "cli/design_table.h"

namespace stp::bench {
namespace {

std::vector<cli::DesignRow> Designs(std::int64_t N, PlanKind kind) {
    const char* points[][2] = {{"0.005", "0.02"}, {"0.005", "0.03"}, {"0.01", "0.04"}, {"0.01", "0.05"},
                               {"0.01", "0.06"},  {"0.015", "0.06"}, {"0.02", "0.08"}, {"0.02", "0.12"}};
    std::vector<cli::DesignRow> rows;
    for (const auto& p : points) {
        cli::DesignRow row;
        row.line = static_cast<std::int64_t>(rows.size()) + 2;
        row.request.kind = kind;
        row.request.given = {{"palpha", p[0]}, {"pbeta", p[1]}, {"N", std::to_string(N)}, {"faktor", "2"}};
        rows.push_back(row);
    }
    return rows;
}

void BM_TableOfDesigns(benchmark::State& s) {
    const auto rows = Designs(s.range(0), static_cast<PlanKind>(s.range(1)));
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::size_t plans = 0;
    for (auto _ : s) {
        plans = 0;
        cli::RunDesignTable(rows, workers, RegionalSettings{}, [&](std::size_t, const UnattendedReport& report) {
            if (report.plan) ++plans;
        });
    }
    if (plans != rows.size()) s.SkipWithError("a design of the table found no plan");
    s.SetItemsProcessed(static_cast<std::int64_t>(s.iterations() * rows.size()));
    s.SetLabel(std::to_string(workers) + " workers");
}
BENCHMARK(BM_TableOfDesigns)
    ->ArgNames({"N", "kind"})
    ->Args({4000, 1})
    ->Args({4000, 2})
    ->Args({1000000, 1})
    ->Args({1000000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace stp::bench
