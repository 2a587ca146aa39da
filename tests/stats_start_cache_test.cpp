// Start values shared between double plan evaluations: an OC or AOQ from a
// workspace that kept thousands of starts has the bits of one computed from
// scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/scaled.h"

namespace stp {
namespace {

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(SharedStarts, SameBitsAsStartsBuiltAfresh) {
    std::mt19937_64 rng(11);
    Workspace warm;
    const std::int32_t lots[] = {4000, 100000, 10000000};
    for (std::int32_t N : lots) {
        warm.SizeFor(N);
        // a size search as the double search walks it: growing n, the same
        // acceptance numbers evaluated again at each n
        for (std::int32_t n = 60; n < 400; n += 7) {
            for (int rep = 0; rep < 4; ++rep) {
                const std::int32_t c2 = std::uniform_int_distribution<std::int32_t>(1, 8)(rng);
                const std::int32_t c1 = std::uniform_int_distribution<std::int32_t>(0, c2 - 1)(rng);
                const std::int32_t c3 = std::uniform_int_distribution<std::int32_t>(c2, 2 * c2 + 2)(rng);
                const std::int32_t faktor = std::uniform_int_distribution<std::int32_t>(1, 3)(rng);
                // the two design points of a search, met again and again
                const double points[] = {0.01, 0.04, 0.0123};
                const double p = points[std::uniform_int_distribution<int>(0, 2)(rng)];
                Workspace fresh;
                fresh.SizeFor(N);
                SCOPED_TRACE(::testing::Message() << N << " " << n << " " << c1 << "/" << c2 << "/" << c3 << " p=" << p);
                EXPECT_EQ(Bits(DoubleOC(warm, N, DoublePlan{n, faktor * n, c1, c2, c3}, p)),
                          Bits(DoubleOC(fresh, N, DoublePlan{n, faktor * n, c1, c2, c3}, p)));
                Workspace fresh_aoq;
                fresh_aoq.SizeFor(N);
                EXPECT_EQ(Bits(DoubleAOQ(warm, N, DoublePlan{n, faktor * n, c1, c2, c3}, p)),
                          Bits(DoubleAOQ(fresh_aoq, N, DoublePlan{n, faktor * n, c1, c2, c3}, p)));
            }
        }
    }
    EXPECT_GT(warm.starts.Size(), 100u);
}

// Starts built for several lots side by side have the bits of each lot's
// own pass, in full groups of eight, in short groups of eight (five to seven
// left) and of four (four or fewer left), for values that leave the double
// range far behind; lots whose support starts above 0, invalid lots and
// small samples get no start.
TEST(SharedStarts, StartsBuiltSideBySideHaveTheBitsOfOnePassEach) {
    struct Lots {
        std::int64_t N, n;
        std::vector<std::int64_t> D;
    };
    const Lots cases[] = {
        {100000, 5000, {0, 1, 2, 3, 4, 5, 6}},
        {100000, 5000, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},      // eight, then four
        {100000, 5000, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},  // eight, then five
        {100000, 5000, {40, 41, 42, 43, 44}},
        {769554, 230446, {480, 481, 482, 483, 300, 600, 1}},  // P(X = 0) far below 2^-1074
        {50000, 49000, {0, 500, 1000, 1001, 60000, -1}},      // supports from 0 up to 1 only
        {1000, 40, {3, 4}},                                   // small samples rebuild their start
    };
    for (const Lots& lots : cases) {
        detail::StartCache starts;
        detail::KeepStartsAtZero(starts, lots.N, lots.n, lots.D);
        for (const std::int64_t D : lots.D) {
            SCOPED_TRACE(::testing::Message() << lots.N << " " << D << " " << lots.n);
            const detail::KeptStart* kept = starts.Find({lots.N, D, lots.n, 0});
            const bool ordinary = lots.n >= detail::StartCache::kWorthKeeping && D >= 0 && lots.n + D <= lots.N;
            ASSERT_EQ(kept != nullptr, ordinary);
            if (!kept) continue;
            const detail::ScaledPoint want = detail::HypergeometricProbabilityScaled(
                static_cast<std::int32_t>(lots.N), static_cast<std::int32_t>(D), static_cast<std::int32_t>(lots.n), 0);
            EXPECT_EQ(Bits(kept->m), Bits(want.value.m));
            EXPECT_EQ(kept->e, want.value.e);
        }
    }
}

// Kept running sums, extended and read in any order, have the bits of the
// sum that the table-filling distribution forms afresh, including ranges
// past the support's ends and the invalid value of invalid lots.
TEST(SharedSums, SameBitsAsTheDistributionsSum) {
    std::mt19937_64 rng(12);
    Workspace ws;
    detail::SumCache sums;
    DistTable scratch;
    const std::int32_t lots[] = {30, 4000, 100000, 10000000};
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t N = lots[i % 4];
        ws.SizeFor(N);
        scratch.Resize(static_cast<std::int64_t>(N) + 1);
        // few distinct (D, n) so that ranges are met again, longer or shorter
        const std::int32_t D = std::uniform_int_distribution<std::int32_t>(0, 5)(rng) * (N / 40 + 1);
        const std::int32_t n =
            std::uniform_int_distribution<std::int32_t>(1, 6)(rng) * std::min(N / 7, 3000) + (i % 3 == 0 ? N : 0);
        const std::int32_t last = std::uniform_int_distribution<std::int32_t>(0, std::min(60, N))(rng);
        SCOPED_TRACE(::testing::Message() << "N=" << N << " D=" << D << " n=" << n << " last=" << last);
        double fresh = 0.0;
        HypergeometricDistribution(N, D, n, 0, last, ws.primary, fresh, ws.Sink());
        const double kept = detail::HypergeometricSumShared(N, D, n, last, scratch, ws.Sink(), ws.starts, sums);
        ASSERT_EQ(Bits(kept), Bits(fresh));
    }
}

}  // namespace
}  // namespace stp
