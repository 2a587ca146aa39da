// Enclosures of kernel values: the computed value, bit for bit, lies inside,
// and the enclosure is narrow enough to decide almost every comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <random>

#include "stats/bounds.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"

namespace stp {
namespace {

TEST(EncloseNoneInSample, HoldsTheComputedProductOfLargeSamples) {
    std::mt19937_64 rng(17);
    int inexact = 0;
    for (int i = 0; i < 160; ++i) {
        // lots up to 4·10^6, samples beyond the exact limit, a few to a few
        // hundred nonconforming items expected in the sample
        const auto N = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(140000, 4000000)(rng));
        const auto n = static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(66000, static_cast<std::int64_t>(N) * 9 / 10)(rng));
        const double expected = std::exp(std::uniform_real_distribution<double>(std::log(0.05), std::log(400.0))(rng));
        const auto D = static_cast<std::int32_t>(std::llround(expected * N / n));
        SCOPED_TRACE(::testing::Message() << "N=" << N << " D=" << D << " n=" << n);
        const Enclosure e = EncloseNoneInSample(N, D, n);
        const double exact = HypergeometricProbability(N, D, n, 0);
        EXPECT_LE(e.low, exact);
        EXPECT_GE(e.high, exact);
        if (!e.exact) {
            ++inexact;
            EXPECT_LE(e.high - e.low, 1e-9 * exact + 1e-300);
        }
    }
    EXPECT_GT(inexact, 150);
}

TEST(EncloseNoneInSample, ExactWhereThePassIsCheapOrTheValueFixed) {
    struct Case {
        std::int32_t N, D, n;
        double value;
    };
    const Case cases[] = {
        {1000, 10, 100, HypergeometricProbability(1000, 10, 100, 0)},  // small sample
        {10000000, 10000000, 5000000, 0.0},                             // 0 below the support
        {10000000, 9000000, 5000000, 0.0},
        {1000, 10, 1000, 0.0},   // sample of the whole lot: 0 lies below its support
        {1000, 10, 0, -1.0},     // no sample
    };
    for (const Case& c : cases) {
        const Enclosure e = EncloseNoneInSample(c.N, c.D, c.n);
        EXPECT_TRUE(e.exact) << c.N << " " << c.D << " " << c.n;
        EXPECT_EQ(e.low, c.value);
        EXPECT_EQ(e.high, c.value);
    }
    // No nonconforming item in the lot: the product is 1 up to its rounding.
    const Enclosure none = EncloseNoneInSample(100000000, 0, 50000000);
    EXPECT_LE(none.low, HypergeometricProbability(100000000, 0, 50000000, 0));
    EXPECT_GE(none.high, HypergeometricProbability(100000000, 0, 50000000, 0));
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(EncloseSingleOC, HoldsSingleOCBitForBit) {
    std::mt19937_64 rng(5);
    Workspace ws;
    int enclosed = 0;
    for (int i = 0; i < 400; ++i) {
        const auto N = static_cast<std::int32_t>(
            std::exp(std::uniform_real_distribution<double>(std::log(50.0), std::log(2.0e9))(rng)));
        const auto n = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(
            1, std::min<std::int64_t>(N - 1, 400000))(rng));
        const double p = std::exp(std::uniform_real_distribution<double>(std::log(1e-5), std::log(0.5))(rng));
        const std::int32_t c = std::uniform_int_distribution<std::int32_t>(0, 300)(rng);
        ws.SizeFor(N);
        SCOPED_TRACE(::testing::Message() << "N=" << N << " n=" << n << " c=" << c << " p=" << p);
        const OCEnclosure e = EncloseSingleOC(N, n, c, p);
        const double oc = SingleOC(ws, N, SinglePlan{n, c}, p);
        if (!e.enclosed) continue;
        ++enclosed;
        EXPECT_LE(e.value.low, oc);
        EXPECT_GE(e.value.high, oc);
        if (e.value.exact) EXPECT_EQ(e.value.low, oc);
        else EXPECT_LE(e.value.high - e.value.low, 1e-9 * oc + 1e-300);
    }
    EXPECT_GT(enclosed, 350);
    // values fixed by the plan
    EXPECT_EQ(EncloseSingleOC(100, 100, 1, 0.1).value.low, -1.0);  // n = N
    EXPECT_EQ(EncloseSingleOC(100, 10, 10, 0.1).value.low, 1.0);   // c ≥ n
    EXPECT_EQ(EncloseSingleOC(100, 10, 3, 0.02).value.low, 1.0);   // c ≥ D
    EXPECT_FALSE(EncloseSingleOC(100, 95, 3, 0.5).enclosed);       // support from 45 on
}

}  // namespace
}  // namespace stp
