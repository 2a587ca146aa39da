#pragma once
// Independent reference values for the numerical tests: Boost.Math's
// hypergeometric distribution evaluated in 50-digit binary floating point,
// the curtailed inspection effort, helpers that state an error in units of
// the double epsilon, and the bit pattern of a double for exact comparisons.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "stats/workspace.h"

#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

namespace stp::testing {

// The bits of a double: equal bits mean the same value, sign of zero and NaN
// payload included.
inline std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Relative distance of `got` from `want` in units of DBL_EPSILON.
// Below the normal range the distance is absolute, in units of the smallest
// subnormal (the spacing of doubles there).
inline double ErrorInEps(double got, long double want) {
    if (std::fabs(want) < DBL_MIN)
        return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / (DBL_MIN * DBL_EPSILON));
    return static_cast<double>(std::fabs((static_cast<long double>(got) - want) / want) / DBL_EPSILON);
}

// A sink that keeps what the kernel reported.
class RecordingSink final : public DiagnosticSink {
public:
    void SupportBeyondLot(std::int32_t lo) override { support_beyond_lot.push_back(lo); }
    void DefectsAboveLot(std::int32_t, double) override {}
    void RemainderAllNonconforming() override {}
    std::vector<std::int32_t> support_beyond_lot;
};

using Precise = boost::multiprecision::cpp_bin_float_50;

// P(X = x) for a sample of n from a lot of N holding D; 0 outside the support.
inline Precise ExactPdf(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    const std::int64_t lo = std::max<std::int64_t>(0, n + D - N);
    const std::int64_t hi = std::min(n, D);
    if (x < lo || x > hi) return Precise(0);
    const boost::math::hypergeometric_distribution<Precise> dist(static_cast<unsigned>(D), static_cast<unsigned>(n),
                                                                 static_cast<unsigned>(N));
    return boost::math::pdf(dist, static_cast<unsigned>(x));
}

// P(X ≤ c).
inline Precise ExactCdf(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t c) {
    const std::int64_t lo = std::max<std::int64_t>(0, n + D - N);
    const std::int64_t hi = std::min(n, D);
    if (c < lo) return Precise(0);
    if (c >= hi) return Precise(1);
    const boost::math::hypergeometric_distribution<Precise> dist(static_cast<unsigned>(D), static_cast<unsigned>(n),
                                                                 static_cast<unsigned>(N));
    return boost::math::cdf(dist, static_cast<unsigned>(c));
}

inline double ErrorInEps(double got, const Precise& want) {
    if (boost::multiprecision::abs(want) < DBL_MIN)
        return static_cast<double>(boost::multiprecision::abs(Precise(got) - want) / (Precise(DBL_MIN) * DBL_EPSILON));
    const Precise rel = boost::multiprecision::abs((Precise(got) - want) / want);
    return static_cast<double>(rel / DBL_EPSILON);
}

// Expected items inspected of a single sample (n, c) from a lot of N holding
// D when inspection stops at the (c + 1)-th nonconforming item, from the
// negative hypergeometric distribution of its position T:
//   P(T = j) = C(j - 1, c) C(N - j, D - c - 1) / C(N, D),
//   E = Σ j P(T = j) + n (1 - Σ P(T = j)), j = c + 1 … n.
// A sample with c ≥ n is always inspected in full.
inline Precise CurtailedEffortReference(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t c) {
    using boost::math::lgamma;
    if (D <= c || c >= n) return Precise(n);
    auto lfact = [](std::int64_t m) { return lgamma(Precise(m + 1)); };
    const Precise log_total = lfact(N) - lfact(D) - lfact(N - D);
    Precise weighted = 0, mass = 0;
    for (std::int64_t j = c + 1; j <= n; ++j) {
        if (N - j < D - c - 1) break;
        const Precise lq = lfact(j - 1) - lfact(c) - lfact(j - 1 - c) + lfact(N - j) - lfact(D - c - 1) -
                           lfact(N - j - D + c + 1) - log_total;
        const Precise q = exp(lq);
        weighted += Precise(j) * q;
        mass += q;
    }
    return weighted + Precise(n) * (1 - mass);
}

}  // namespace stp::testing
