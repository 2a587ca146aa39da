// Binomial and Poisson distributions: both tails and the point probabilities
// against 50-digit sums, over sample sizes up to 10^7 and fractions from
// 10^-8 to 1 − 10^-8, and against exact fractions for small samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "stats/count_distribution.h"
#include "support/count_reference.h"

namespace stp {
namespace {

using testing::ErrorInEps;
using testing::ExactTails;
using testing::Precise;
using testing::PreciseLaw;

// Acceptance numbers across the whole distribution: the ends, the deep
// tails, a standard deviation either side of the mean, the mean itself.
std::vector<std::int64_t> CountsAcross(double mean, double sd, std::int64_t top) {
    std::set<std::int64_t> counts = {0, 1};
    for (double k : {-30.0, -8.0, -3.0, -1.0, 0.0, 1.0, 3.0, 8.0, 30.0}) {
        const double c = std::floor(mean + k * sd);
        if (c >= 0 && c < static_cast<double>(top)) counts.insert(static_cast<std::int64_t>(c));
    }
    if (top < INT64_MAX) {
        counts.insert(top - 1);
        counts.insert(top - 2);
    }
    std::vector<std::int64_t> out;
    for (std::int64_t c : counts)
        if (c >= 0 && c < top) out.push_back(c);
    return out;
}

struct Failure {
    std::string where;
    double eps;
};

// Both tails of every case within `max_eps` of the 50-digit sums.
void ExpectTailsClose(bool poisson, const std::vector<std::int64_t>& sizes, const std::vector<double>& fractions,
                      double max_eps) {
    double worst = 0.0;
    std::string worst_case;
    for (std::int64_t n : sizes)
        for (double p : fractions) {
            const PreciseLaw law{poisson, n, Precise(p)};
            const double mean = static_cast<double>(n) * p;
            const double sd = std::sqrt(poisson ? mean : mean * (1 - p)) + 1.0;
            for (std::int64_t c : CountsAcross(mean, sd, law.top())) {
                const Tails got = poisson ? PoissonTails(n, p, c) : BinomialTails(n, p, c);
                const testing::PreciseTails want = ExactTails(law, c);
                for (const auto& [value, exact, name] :
                     {std::tuple{got.lower, want.lower, "lower"}, std::tuple{got.upper, want.upper, "upper"}}) {
                    const double e = ErrorInEps(value, exact);
                    if (e > worst) {
                        worst = e;
                        worst_case = std::string(name) + " n=" + std::to_string(n) + " p=" + std::to_string(p) +
                                     " c=" + std::to_string(c);
                    }
                    EXPECT_LE(e, max_eps) << name << " tail, n = " << n << ", p = " << p << ", c = " << c
                                          << ": got " << value << ", want " << static_cast<double>(exact);
                }
            }
        }
    ::testing::Test::RecordProperty("largest_error_eps", std::to_string(worst) + " at " + worst_case);
}

TEST(CountDistribution, BinomialTailsWithinAFewUlps) {
    ExpectTailsClose(false, {1, 7, 100, 10000, 1000000},
                     {1e-8, 1e-5, 0.003, 0.1, 0.5, 0.77, 1 - 1e-5, 1 - 1e-8}, 4.0);
}

TEST(CountDistribution, BinomialTailsOfTenMillionItems) {
    ExpectTailsClose(false, {10000000}, {1e-8, 2.5e-6, 0.01, 0.5, 1 - 1e-8}, 4.0);
}

TEST(CountDistribution, PoissonTailsWithinAFewUlps) {
    ExpectTailsClose(true, {1, 7, 100, 10000, 1000000, 10000000}, {1e-8, 1e-5, 0.003, 0.1, 0.5, 2.5}, 4.0);
}

// Exact fractions: every tail of Bin(n, k/8) for small n.
TEST(CountDistribution, BinomialSmallSamplesExactly) {
    using boost::multiprecision::cpp_int;
    using boost::multiprecision::cpp_rational;
    for (std::int64_t n = 0; n <= 12; ++n)
        for (int k = 0; k <= 8; ++k) {
            const double p = k / 8.0;
            std::vector<cpp_rational> point(static_cast<std::size_t>(n) + 1);
            const cpp_rational bad = cpp_rational(k) / 8;
            const cpp_rational good = 1 - bad;
            cpp_int choose = 1;
            for (std::int64_t x = 0; x <= n; ++x) {
                if (x > 0) choose = choose * (n - x + 1) / x;
                cpp_rational v = cpp_rational(choose);
                for (std::int64_t i = 0; i < x; ++i) v *= bad;
                for (std::int64_t i = x; i < n; ++i) v *= good;
                point[static_cast<std::size_t>(x)] = v;
            }
            cpp_rational lower = 0;
            for (std::int64_t c = -1; c <= n; ++c) {
                if (c >= 0) lower += point[static_cast<std::size_t>(c)];
                const Tails got = BinomialTails(n, p, c);
                const double want_lower = static_cast<double>(lower);
                const double want_upper = static_cast<double>(1 - lower);
                EXPECT_LE(ErrorInEps(got.lower, static_cast<long double>(want_lower)), 2.0)
                    << "n = " << n << ", p = " << p << ", c = " << c;
                EXPECT_LE(ErrorInEps(got.upper, static_cast<long double>(want_upper)), 2.0)
                    << "n = " << n << ", p = " << p << ", c = " << c;
                if (c < 0) continue;
                const double want_point = static_cast<double>(point[static_cast<std::size_t>(c)]);
                EXPECT_LE(ErrorInEps(BinomialProbability(n, p, c), static_cast<long double>(want_point)), 2.0)
                    << "point, n = " << n << ", p = " << p << ", x = " << c;
            }
        }
}

// Point probabilities across the range, deep tails included.
TEST(CountDistribution, PointsWithinAFewUlps) {
    for (bool poisson : {false, true})
        for (std::int64_t n : {3, 1000, 10000000})
            for (double p : {1e-8, 0.02, 0.5, 1 - 1e-8}) {
                const PreciseLaw law{poisson, n, Precise(p)};
                const double mean = static_cast<double>(n) * p;
                const double sd = std::sqrt(mean) + 1.0;
                for (std::int64_t x : CountsAcross(mean, sd, law.top())) {
                    const double got = poisson ? PoissonProbability(n, p, x) : BinomialProbability(n, p, x);
                    EXPECT_LE(ErrorInEps(got, law.Point(x)), 4.0)
                        << (poisson ? "Poisson" : "binomial") << " n = " << n << ", p = " << p << ", x = " << x;
                }
            }
}

// The range functions give each count what the single calls give, within
// a few ulps (they step from one count to the next).
TEST(CountDistribution, RangesAgreeWithSingleCounts) {
    for (bool poisson : {false, true})
        for (const auto& [n, p] : {std::pair<std::int64_t, double>{50, 0.3}, {2000, 0.01}, {100000, 0.9},
                                   {400, 1e-6}, {30, 0.999}}) {
            const detail::CountLaw law = poisson ? detail::CountLaw::Poisson(n, p) : detail::CountLaw::Binomial(n, p);
            const std::int64_t first = -3;
            const std::int64_t last = poisson ? static_cast<std::int64_t>(n * p * 2 + 40) : n + 3;
            const std::size_t size = static_cast<std::size_t>(last - first + 1);
            std::vector<long double> lower(size), upper(size), points(size);
            law.TailsRange(first, last, lower.data(), upper.data());
            law.Points(first, last, points.data());
            // every count near the ends of the range, a sample of those between
            for (std::int64_t c = first; c <= last; c += (c - first < 200 || last - c < 200) ? 1 : 97) {
                const std::size_t i = static_cast<std::size_t>(c - first);
                const auto single = law.TailsAt(c);
                EXPECT_LE(ErrorInEps(static_cast<double>(lower[i]), single.lower), 4.0)
                    << "lower n = " << n << ", p = " << p << ", c = " << c;
                EXPECT_LE(ErrorInEps(static_cast<double>(upper[i]), single.upper), 4.0)
                    << "upper n = " << n << ", p = " << p << ", c = " << c;
                EXPECT_LE(ErrorInEps(static_cast<double>(points[i]), law.Point(c)), 4.0)
                    << "point n = " << n << ", p = " << p << ", x = " << c;
            }
        }
}

TEST(CountDistribution, InvalidArgumentsGiveTheInvalidValue) {
    EXPECT_EQ(BinomialTails(10, -0.1, 2).lower, -1.0);
    EXPECT_EQ(BinomialTails(10, 1.5, 2).upper, -1.0);
    EXPECT_EQ(BinomialTails(-1, 0.5, 2).lower, -1.0);
    EXPECT_EQ(PoissonTails(10, -1.0, 2).lower, -1.0);
    EXPECT_EQ(PoissonTails(10, INFINITY, 2).lower, -1.0);
    EXPECT_EQ(BinomialProbability(10, NAN, 2), -1.0);
}

}  // namespace
}  // namespace stp
