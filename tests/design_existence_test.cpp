// The existence test of the double search decides and prints P0 from an
// enclosure where it can; its outcome and its six-decimal field must be
// those of the product over the sample, also right at the risk and right at
// the rounding edges of the field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "design/existence_test.h"
#include "design/number_texts.h"
#include "stats/bounds.h"
#include "stats/kernel.h"

namespace stp {
namespace {

void ExpectAsProduct(std::int32_t N, std::int32_t D, std::int32_t ne, double beta) {
    const double p0 = ne == 0 ? 1.0 : HypergeometricProbability(N, D, ne, 0);
    const ExistenceOutcome brief = ExistenceTest(N, D, ne, beta, false);
    const ExistenceOutcome full = ExistenceTest(N, D, ne, beta, true);
    EXPECT_EQ(brief.exists, p0 < beta) << "N=" << N << " D=" << D << " ne=" << ne << " beta=" << beta;
    EXPECT_EQ(full.exists, p0 < beta) << "N=" << N << " D=" << D << " ne=" << ne << " beta=" << beta;
    EXPECT_EQ(full.p0_text, SixDecimalField(p0)) << "N=" << N << " D=" << D << " ne=" << ne;
    EXPECT_TRUE(brief.p0_text.empty());
}

TEST(ExistenceTest, SameOutcomeAndFieldAsTheProduct) {
    std::mt19937_64 rng(4711);
    for (int i = 0; i < 40; ++i) {
        const auto N = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(150000, 1000000)(rng));
        const std::int32_t faktor = std::uniform_int_distribution<std::int32_t>(1, 10)(rng);
        const auto ne = static_cast<std::int32_t>(N / (faktor + 1));
        const double expected = std::exp(std::uniform_real_distribution<double>(std::log(0.01), std::log(40.0))(rng));
        const auto D = static_cast<std::int32_t>(std::llround(expected * N / std::max(ne, 1)));
        const double p0 = HypergeometricProbability(N, D, ne, 0);
        // risks around P0: far, at it, and one double either side
        for (double beta : {0.05, 0.1, p0, std::nextafter(p0, 0.0), std::nextafter(p0, 1.0)})
            ExpectAsProduct(N, D, ne, beta);
    }
}

TEST(ExistenceTest, FieldsRightAtARoundingEdge) {
    // Two nonconforming items and faktor 1: P0 = (N - ne)(N - ne - 1) / (N (N - 1))
    // lies within 10^-12 of 0.2500005 at N = 500 001, closer than the
    // enclosure can tell, so the digits must come from the product.
    int undecided = 0;
    for (std::int32_t N = 499999; N <= 500003; ++N) {
        const std::int32_t ne = N / 2;
        const Enclosure e = EncloseNoneInSample(N, 2, ne);
        undecided += !e.exact && SixDecimalField(e.low) != SixDecimalField(e.high);
        ExpectAsProduct(N, 2, ne, 0.1);
        ExpectAsProduct(N, 2, ne, 0.25);
    }
    EXPECT_GE(undecided, 1);
    // Empty and small samples and lots without a nonconforming item.
    ExpectAsProduct(10, 0, 0, 0.1);
    ExpectAsProduct(4000, 160, 2000, 0.1);
    ExpectAsProduct(2000000, 0, 1000000, 0.1);
    ExpectAsProduct(3000000, 1800, 1000000, 0.05);
}

}  // namespace
}  // namespace stp
