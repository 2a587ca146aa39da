// Designs and curves under the binomial and Poisson models, without a lot.
//
// Figures, with the goals they are measured against:
// - BM_SingleDesign: the optimal single plan of 0.01 / 0.011, alpha 0.05,
//   beta 0.10 (n = 88 840 under the binomial): under 0.05 s.
// - BM_DoubleDesign: the optimal double plan (faktor 1) of 0.01 / 0.014
//   (n1 = 3 154), 0.01 / 0.012 (n1 = 11 609) and 0.01 / 0.011 (n1 = 44 419,
//   the double plan of the single design above): under 1 s.
// - BM_DoubleCurve: 1 000 points of the double plan n1 = n2 = 10 000,
//   c1 = 0, c2 = 125, c3 = 220 over p = 0 … 0.02: the OC alone, and every
//   curve of the chart window (OC, AOQ for a lot of 10^6, both efforts, ATI):
//   the OC under 50 ms.
// Run with --benchmark_filter=Design or Curve; the designs take a few
// seconds each, so use --benchmark_min_time=0.01 for a first look.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "design/model_search.h"
#include "stats/process_plan.h"
#include "stats/workspace.h"

namespace {

using stp::Model;

Model ModelOf(const benchmark::State& state) { return state.range(0) == 0 ? Model::Binomial : Model::Poisson; }

void BM_SingleDesign(benchmark::State& state) {
    const Model model = ModelOf(state);
    stp::Workspace ws;
    stp::SingleSearchPosition at;
    for (auto _ : state) {
        at = {};
        stp::WalkModelSinglePlans(ws, model, {0, 0.01, 0.011, 0.05, 0.1}, at);
        benchmark::DoNotOptimize(at);
    }
    state.counters["n"] = at.n;
    state.counters["c"] = at.c;
}
BENCHMARK(BM_SingleDesign)->Arg(0)->Arg(1)->ArgName("poisson")->Unit(benchmark::kMillisecond);

void BM_DoubleDesign(benchmark::State& state) {
    const Model model = ModelOf(state);
    const double pbeta = state.range(1) / 1000.0;
    stp::Workspace ws;
    stp::ModelDoubleSearchResult result;
    for (auto _ : state) {
        result = stp::WalkModelDoublePlans(ws, model, {0, 1, 0.01, pbeta, 0.05, 0.1});
        benchmark::DoNotOptimize(result);
    }
    state.counters["n1"] = result.best.n;
    state.counters["c2"] = result.best.c2;
    state.counters["c3"] = result.best.c3;
}
BENCHMARK(BM_DoubleDesign)
    ->ArgsProduct({{0, 1}, {14, 12, 11}})
    ->ArgNames({"poisson", "pbeta_permille"})
    ->Unit(benchmark::kMillisecond);

constexpr stp::DoublePlan kCurvePlan{10000, 10000, 0, 125, 220};
constexpr int kPoints = 1000;

void BM_DoubleCurveOC(benchmark::State& state) {
    const Model model = ModelOf(state);
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i)
            benchmark::DoNotOptimize(stp::ProcessDoubleOC(model, 0, kCurvePlan, 0.02 * i / (kPoints - 1)));
}
BENCHMARK(BM_DoubleCurveOC)->Arg(0)->Arg(1)->ArgName("poisson")->Unit(benchmark::kMillisecond);

void BM_DoubleCurveAll(benchmark::State& state) {
    const Model model = ModelOf(state);
    constexpr std::int32_t N = 1000000;
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i) {
            const double p = 0.02 * i / (kPoints - 1);
            benchmark::DoNotOptimize(stp::ProcessDoubleOC(model, N, kCurvePlan, p));
            benchmark::DoNotOptimize(stp::ProcessDoubleAOQ(model, N, kCurvePlan, p));
            benchmark::DoNotOptimize(stp::ProcessDoubleEffort(model, N, kCurvePlan, p));
            benchmark::DoNotOptimize(stp::ProcessDoubleATI(model, N, kCurvePlan, p));
        }
}
BENCHMARK(BM_DoubleCurveAll)->Arg(0)->Arg(1)->ArgName("poisson")->Unit(benchmark::kMillisecond);

}  // namespace
