// Start values shared between double plan evaluations: an OC or AOQ from a
// workspace that kept thousands of starts has the bits of one computed from
// scratch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "stats/double_plan.h"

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

}  // namespace
}  // namespace stp
