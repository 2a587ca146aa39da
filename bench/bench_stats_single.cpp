// Single plan measures for the default plan n = 196, c = 4 at growing lots.
// Figures: time per SingleOC at p = 0.01 and per SingleAOQL (the whole walk
// over its search range of D). Compare SingleAOQL across lot sizes: a walk
// over every D of the range grows linearly with N (about 0.13 s at N = 10^6
// and 1.2 s at 10^7 on a 2.1 GHz x86-64 core); the skipping walk grows with
// about the square root of N and should stay in the millisecond range.
// SingleOC costs one kernel range of c + 1 counts and does not depend on N.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "stats/single_plan.h"
#include "stats/workspace.h"

namespace {

constexpr std::int32_t kSample = 196;
constexpr std::int32_t kAcceptance = 4;

void BM_SingleOC(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    stp::Workspace ws;
    ws.SizeFor(N);
    for (auto _ : state) benchmark::DoNotOptimize(stp::SingleOC(ws, N, {kSample, kAcceptance}, 0.01));
}
BENCHMARK(BM_SingleOC)->Arg(4000)->Arg(100000)->Arg(1000000)->Arg(10000000);

void BM_SingleAOQL(benchmark::State& state) {
    const auto N = static_cast<std::int32_t>(state.range(0));
    stp::Workspace ws;
    ws.SizeFor(N);
    for (auto _ : state) benchmark::DoNotOptimize(stp::SingleAOQL(ws, N, {kSample, kAcceptance}));
}
BENCHMARK(BM_SingleAOQL)->Arg(4000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
