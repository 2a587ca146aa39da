// The design criteria: time of each search for large lots, and the slowest
// designs of a grid.
//   ./build/release/bench/bench_criteria
//   ./build/release/bench/bench_criteria --benchmark_filter=Grid
// Figures: wall time per search (goals: single plans under 0.1 s, double
// plans under 1 s for N up to 10^6 and pbar ≥ 0.1 %). The Grid benchmarks
// walk N = 10^2 … 10^7 with pt / pbar and aoql / pbar = 2, 5, 10, 20, pt
// 0.5 … 5 % and the AOQL limit 0.5 … 5 %; their label names the slowest
// design with its time, counter slowest_s is that time and total_s the
// whole grid's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "design/criteria_model.h"
#include "design/criteria_search.h"

namespace stp::bench {
namespace {

enum class Plans { Single, Double, BestFaktor };

RectifyingLimit Ltpd(double pt, double pbar) {
    RectifyingLimit l;
    l.pt = pt;
    l.beta = 0.10;
    l.pbar = pbar;
    return l;
}

RectifyingLimit Aoql(double aoql, double pbar) {
    RectifyingLimit l;
    l.kind = RectifyingLimit::Kind::Aoql;
    l.aoql = aoql;
    l.pbar = pbar;
    return l;
}

// One search; returns its ATI (0 when no plan meets the limit).
double Search(Workspace& ws, std::int32_t N, const RectifyingLimit& limit, Plans plans) {
    HypergeometricModel model(ws, N);
    if (plans == Plans::Single) {
        const auto r = RectifyingSinglePlan(model, limit);
        return r ? r->ati : 0.0;
    }
    const auto r = RectifyingDoublePlan(model, limit, 1, plans == Plans::BestFaktor ? 5 : 1);
    return r ? r->ati : 0.0;
}

void BM_Criterion(benchmark::State& s, std::int32_t N, RectifyingLimit limit, Plans plans) {
    Workspace ws;
    ws.SizeFor(N);
    double ati = 0.0;
    for (auto _ : s) {
        ati = Search(ws, N, limit, plans);
        benchmark::DoNotOptimize(&ati);
    }
    s.counters["ati"] = ati;
}

constexpr std::int32_t kMillion = 1000000;
BENCHMARK_CAPTURE(BM_Criterion, LtpdSingle_pt0_2pct_pbar0_1pct, kMillion, Ltpd(0.002, 0.001), Plans::Single)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Criterion, LtpdSingle_pt2pct_pbar0_1pct, kMillion, Ltpd(0.02, 0.001), Plans::Single)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Criterion, AoqlSingle_0_5pct_pbar0_25pct, kMillion, Aoql(0.005, 0.0025), Plans::Single)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Criterion, AoqlSingle_5pct_pbar0_25pct, kMillion, Aoql(0.05, 0.0025), Plans::Single)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Criterion, LtpdDouble_pt0_2pct_pbar0_1pct, kMillion, Ltpd(0.002, 0.001), Plans::Double)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Criterion, LtpdDoubleBestFaktor_pt0_2pct_pbar0_1pct, kMillion, Ltpd(0.002, 0.001),
                  Plans::BestFaktor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Criterion, AoqlDouble_0_5pct_pbar0_25pct, kMillion, Aoql(0.005, 0.0025), Plans::Double)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Criterion, AoqlDoubleBestFaktor_0_5pct_pbar0_25pct, kMillion, Aoql(0.005, 0.0025),
                  Plans::BestFaktor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_FixedC(benchmark::State& s) {
    Workspace ws;
    ws.SizeFor(kMillion);
    HypergeometricModel model(ws, kMillion);
    for (auto _ : s) {
        benchmark::DoNotOptimize(SmallestSingleForC(model, 0, 0.001, 0.10));
        benchmark::DoNotOptimize(SmallestDoubleForC(model, 2, 3, 0.001, 0.10));
    }
}
BENCHMARK(BM_FixedC)->Unit(benchmark::kMillisecond);

void BM_BestFaktor(benchmark::State& s) {
    Workspace ws;
    ws.SizeFor(kMillion);
    for (auto _ : s) benchmark::DoNotOptimize(BestFaktorPlans(ws, kMillion, 0.001, 0.004, 0.05, 0.10, 1, 5));
}
BENCHMARK(BM_BestFaktor)->Unit(benchmark::kMillisecond)->Iterations(1);

// The grid: every design once, the slowest named in the label.
void BM_Grid(benchmark::State& s, RectifyingLimit::Kind kind, Plans plans) {
    const std::int32_t lots[] = {100, 1000, 10000, 100000, kMillion, 10 * kMillion};
    const double limits[] = {0.005, 0.01, 0.02, 0.05};
    const double ratios[] = {2, 5, 10, 20};
    double slowest = 0.0, total = 0.0;
    std::string slowest_design;
    for (auto _ : s) {
        for (const std::int32_t N : lots) {
            Workspace ws;
            ws.SizeFor(N);
            for (const double limit : limits)
                for (const double ratio : ratios) {
                    const RectifyingLimit l =
                        kind == RectifyingLimit::Kind::Ltpd ? Ltpd(limit, limit / ratio) : Aoql(limit, limit / ratio);
                    const auto start = std::chrono::steady_clock::now();
                    const double ati = Search(ws, N, l, plans);
                    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    total += seconds;
                    if (seconds > slowest) {
                        slowest = seconds;
                        char text[160];
                        std::snprintf(text, sizeof text, "N=%d %s=%g pbar=%g ATI=%.1f: %.3f s", N,
                                      kind == RectifyingLimit::Kind::Ltpd ? "pt" : "aoql", limit, limit / ratio, ati,
                                      seconds);
                        slowest_design = text;
                    }
                }
        }
    }
    s.counters["slowest_s"] = slowest;
    s.counters["total_s"] = total;
    s.SetLabel(slowest_design);
}
BENCHMARK_CAPTURE(BM_Grid, LtpdSingle, RectifyingLimit::Kind::Ltpd, Plans::Single)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Grid, AoqlSingle, RectifyingLimit::Kind::Aoql, Plans::Single)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Grid, LtpdDouble, RectifyingLimit::Kind::Ltpd, Plans::Double)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Grid, AoqlDouble, RectifyingLimit::Kind::Aoql, Plans::Double)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stp::bench
