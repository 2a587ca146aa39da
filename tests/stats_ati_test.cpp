// Average total inspection of single and double plans, checked against a
// direct enumeration of the sampling outcomes in exact fractions.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"

namespace stp {
namespace {

using boost::multiprecision::cpp_int;
using boost::multiprecision::cpp_rational;

cpp_int Choose(std::int64_t a, std::int64_t k) {
    if (k < 0 || k > a) return 0;
    cpp_int r = 1;
    for (std::int64_t i = 1; i <= k; ++i) r = r * (a - k + i) / i;
    return r;
}

// P(X = x) for a sample of n from N items holding D nonconforming, exactly.
cpp_rational Pdf(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    return cpp_rational(Choose(D, x) * Choose(N - D, n - x), Choose(N, n));
}

// Items inspected per lot, averaged over every outcome of the samples.
cpp_rational ExactSingleATI(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t c) {
    cpp_rational sum = 0;
    for (std::int64_t x = 0; x <= n; ++x) sum += Pdf(N, D, n, x) * (x <= c ? n : N);
    return sum;
}

cpp_rational ExactDoubleATI(std::int64_t N, std::int64_t D, std::int64_t n1, std::int64_t n2, std::int64_t c1,
                            std::int64_t c2, std::int64_t c3) {
    cpp_rational sum = 0;
    for (std::int64_t x1 = 0; x1 <= n1; ++x1) {
        const cpp_rational p1 = Pdf(N, D, n1, x1);
        if (p1 == 0) continue;
        if (x1 <= c1) {
            sum += p1 * n1;
        } else if (x1 > c2) {
            sum += p1 * N;
        } else {
            for (std::int64_t x2 = 0; x2 <= n2; ++x2)
                sum += p1 * Pdf(N - n1, D - x1, n2, x2) * (x1 + x2 <= c3 ? n1 + n2 : N);
        }
    }
    return sum;
}

double ToDouble(const cpp_rational& r) { return static_cast<double>(r); }

// Relative tolerance against the exact value: the measures round once per
// step of the kernel's recurrence over the sample, far below this.
constexpr double kRelTolerance = 1e-12;

struct SingleCase {
    std::int32_t N, n, c;
};

TEST(SingleATITest, EqualsTheEnumerationOfTheSampleOutcomesAtEveryLotQuality) {
    const SingleCase cases[] = {{10, 3, 0}, {20, 5, 1}, {30, 10, 2}, {40, 13, 0}, {50, 20, 5}, {60, 59, 3},
                                {25, 24, 23}, {35, 1, 0}, {45, 12, 11}};
    Workspace ws;
    for (const auto& k : cases) {
        ws.SizeFor(k.N);
        for (std::int32_t D = 0; D <= k.N; ++D) {
            const double got = SingleATI(ws, k.N, {k.n, k.c}, LotQuality(k.N, D));
            const double want = ToDouble(ExactSingleATI(k.N, D, k.n, k.c));
            EXPECT_NEAR(got, want, kRelTolerance * want) << "N=" << k.N << " n=" << k.n << " c=" << k.c << " D=" << D;
        }
    }
}

struct DoubleCase {
    std::int32_t N, n1, n2, c1, c2, c3;
};

TEST(DoubleATITest, EqualsTheEnumerationOfTheSampleOutcomesAtEveryLotQuality) {
    const DoubleCase cases[] = {{20, 3, 6, 0, 1, 2},   {30, 5, 5, 0, 2, 3},    {40, 8, 16, 1, 3, 4},
                                {50, 10, 20, 0, 1, 1}, {60, 20, 20, 2, 5, 8},  {45, 4, 40, 0, 3, 10},
                                {36, 17, 17, 3, 4, 5}, {25, 12, 12, 0, 12, 24}};
    Workspace ws;
    for (const auto& k : cases) {
        ws.SizeFor(k.N);
        for (std::int32_t D = 0; D <= k.N; ++D) {
            const double got = DoubleATI(ws, k.N, {k.n1, k.n2, k.c1, k.c2, k.c3}, LotQuality(k.N, D));
            const double want = ToDouble(ExactDoubleATI(k.N, D, k.n1, k.n2, k.c1, k.c2, k.c3));
            EXPECT_NEAR(got, want, kRelTolerance * want)
                << "N=" << k.N << " n1=" << k.n1 << " n2=" << k.n2 << " c=" << k.c1 << "," << k.c2 << "," << k.c3
                << " D=" << D;
        }
    }
}

// Where the lot is sure to be accepted (or rejected) the ATI is the sample
// (or the lot) exactly, with no rounding left over from L.
TEST(ATITest, SureOutcomesGiveTheSampleOrTheLotExactly) {
    Workspace ws;
    ws.SizeFor(1000);
    EXPECT_EQ(SingleATI(ws, 1000, {80, 2}, 0.0), 80.0);
    EXPECT_EQ(SingleATI(ws, 1000, {80, 2}, 0.002), 80.0);  // D = 2 ≤ c
    EXPECT_EQ(SingleATI(ws, 1000, {80, 2}, 1.0), 1000.0);
    EXPECT_EQ(DoubleATI(ws, 1000, {50, 100, 0, 2, 3}, 0.0), 50.0);
    EXPECT_EQ(DoubleATI(ws, 1000, {50, 100, 0, 2, 3}, 1.0), 1000.0);
}

// A plan or lot quality that the OC refuses gets the OC's marker, not a
// number built from it.
TEST(ATITest, InvalidPlansAndQualitiesGiveTheMarker) {
    Workspace ws;
    ws.SizeFor(100);
    EXPECT_EQ(SingleATI(ws, 100, {100, 1}, 0.1), -1.0);   // sample of the whole lot
    EXPECT_EQ(SingleATI(ws, 100, {10, 1}, 1.5), -1.0);    // p above 1
    EXPECT_EQ(DoubleATI(ws, 100, {60, 60, 0, 1, 2}, 0.1), -1.0);  // n1 + n2 > N
    EXPECT_EQ(DoubleATI(ws, 100, {10, 20, 0, 1, 2}, -0.1), -1.0);
    EXPECT_EQ(DoubleATI(ws, 100, {10, 20, 2, 1, 2}, 0.1), -1.0);  // c2 < c1
}

// The ATI of a large lot lies between the sample and the lot and grows with p.
TEST(ATITest, RisesFromTheSampleToTheLotOnALargeLot) {
    Workspace ws;
    const std::int32_t N = 1000000;
    ws.SizeFor(N);
    double single_before = 0.0, double_before = 0.0;
    for (int i = 0; i <= 50; ++i) {
        const double p = i * 0.002;
        const double s = SingleATI(ws, N, {315, 7}, p);
        const double d = DoubleATI(ws, N, {200, 400, 2, 6, 9}, p);
        EXPECT_GE(s, single_before) << p;
        EXPECT_GE(d, double_before) << p;
        EXPECT_LE(s, N);
        EXPECT_LE(d, N);
        single_before = s;
        double_before = d;
    }
    EXPECT_EQ(SingleATI(ws, N, {315, 7}, 0.0), 315.0);
    EXPECT_GT(SingleATI(ws, N, {315, 7}, 0.1), 0.99 * N);
}

}  // namespace
}  // namespace stp
