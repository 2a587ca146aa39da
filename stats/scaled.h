#pragma once
// Running values of the kernel as a double with a separate power-of-two
// exponent, value = m · 2^e.
//
// The pass that builds a point probability multiplies by factors below 1
// before the factors above 1, and a recurrence builds every entry on its
// start value; carried as a plain double, the running value drops below the
// double range midway for samples that are a large part of the lot. Carrying
// the exponent apart keeps every step exact to the same rounding: each step
// is formed exactly as on plain doubles (integer factor times running value
// and the division in extended precision, rounded once to double), and the
// mantissa is rescaled by 2^±k, which is exact, only when it leaves a band
// well inside the normal range. Where the plain computation stays in the
// normal range, m · 2^e therefore has the same bits as the plain value.
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/dist_table.h"
#include "stats/workspace.h"

namespace stp::detail {

struct Scaled {
    double m = 0.0;      // mantissa; |m| in [2^-256, 2^256] unless zero, inf or NaN
    std::int64_t e = 0;  // power of two

    static constexpr double kHigh = 0x1p+256;
    static constexpr double kLow = 0x1p-256;

    static Scaled Of(double v) {
        Scaled s{v, 0};
        s.Normalize();
        return s;
    }

    bool InBand() const {
        const double a = std::fabs(m);
        return a >= kLow && a <= kHigh;
    }
    // Brings a mantissa that left the band back to a power of two near 1.
    void Normalize() {
        if (InBand() || m == 0.0 || !std::isfinite(m)) return;
        const int k = std::ilogb(m);
        m = std::ldexp(m, -k);
        e += k;
    }

    // The value as a plain double: exact while it lies in the normal range,
    // rounded once where it lies below it, ±inf above it.
    double ToDouble() const {
        if (e == 0 || m == 0.0 || !std::isfinite(m)) return m;
        if (e > 4096) return m * HUGE_VAL;
        if (e < -4096) return m * 0.0;
        return std::ldexp(m, static_cast<int>(e));
    }
    // The value in extended precision (exponent range ±16382).
    long double ToLongDouble() const {
        if (e == 0 || m == 0.0 || !std::isfinite(m)) return m;
        const std::int64_t k = e > 40000 ? 40000 : (e < -40000 ? -40000 : e);
        return std::ldexp(static_cast<long double>(m), static_cast<int>(k));
    }
};

// One step of a product pass: v = (f · v) / d, the product and the quotient
// formed in extended precision and rounded once to double.
inline void MulDiv(Scaled& v, std::int64_t f, std::int64_t d) {
    v.m = static_cast<double>((static_cast<long double>(f) * v.m) / static_cast<long double>(d));
    if (!v.InBand()) v.Normalize();
}

// sum = v + sum, the addition formed in extended precision and rounded once.
// The operand with the smaller exponent is brought to the larger one; where
// that leaves the double range it is below 2^-500 of the other operand and
// cannot change the rounded sum.
inline Scaled Add(const Scaled& a, const Scaled& b) {
    Scaled r;
    if (a.e == b.e) {
        r.m = static_cast<double>(static_cast<long double>(a.m) + static_cast<long double>(b.m));
        r.e = a.e;
    } else if (a.m == 0.0 || b.m == 0.0) {
        // a zero operand needs no alignment: the sum is the other operand
        r.m = static_cast<double>(static_cast<long double>(a.m) + static_cast<long double>(b.m));
        r.e = a.m == 0.0 ? b.e : a.e;
    } else {
        const bool a_high = a.e > b.e;
        const Scaled& hi = a_high ? a : b;
        const Scaled& lo = a_high ? b : a;
        const std::int64_t shift = lo.e - hi.e;  // < 0
        const double lo_m = shift < -2200 ? lo.m * 0.0 : std::ldexp(lo.m, static_cast<int>(shift));
        // keep the operand order of the plain sum: a + b
        const double am = a_high ? hi.m : lo_m;
        const double bm = a_high ? lo_m : hi.m;
        r.m = static_cast<double>(static_cast<long double>(am) + static_cast<long double>(bm));
        r.e = hi.e;
    }
    r.Normalize();
    return r;
}

// Outcome of a point probability: 0.0 outside the support, -1.0 for invalid
// arguments, else the probability as a scaled value.
struct ScaledPoint {
    enum Kind { kValue, kOutsideSupport, kInvalid } kind = kValue;
    Scaled value;
    double ToDouble() const {
        return kind == kOutsideSupport ? 0.0 : (kind == kInvalid ? -1.0 : value.ToDouble());
    }
};

// ln P(X = x) in extended precision from the saddle-point form of the
// binomial densities, for a valid lot (1 ≤ n < N, 0 ≤ D ≤ N) and x inside
// the support: no pass over the sample, and a relative error of a few units
// of 2^-64 in the logarithm's terms.
long double LogPointProbability(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x);

// Whether the kernel's range from count `first` of a sample of n starts at
// a log-space point; otherwise at C(n, first) (BinomialCoefficient) and a
// pass over the sample.
bool RangeStartsInLogSpace(std::int64_t n, std::int64_t first);

// HypergeometricProbability with its value carried as a scaled value.
ScaledPoint HypergeometricProbabilityScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x);

// HypergeometricDistribution delivering its sum as a scaled value (the table
// entries are written as plain doubles, exactly as the public function
// writes them). `valid` is false when the sum is the invalid value -1.
void HypergeometricDistributionScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                      std::int32_t last, DistTable& table, Scaled& sum, bool& valid,
                                      DiagnosticSink& sink, StartCache* starts = nullptr);

// The sum of HypergeometricDistribution(N, D, n, 0, last) without its
// table, taken from or extended in `sums` where the same (N, D, n) was
// summed before: the same bits. Arguments outside the valid ranges, which
// the table-filling form reports to the sink, are passed on to it.
double HypergeometricSumShared(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t last, DistTable& table,
                               DiagnosticSink& sink, StartCache& starts, SumCache& sums);

// Builds the start values P(X = 0) of the lots of N items holding D of
// `lots` nonconforming ones, for samples of n, that `starts` does not hold
// yet, and keeps them: the passes of up to eight lots run side by side,
// each step of each exactly as in its own pass, so the values have the bits
// of the passes built one after the other, in about a fifth of their time.
// Lots whose support starts above 0, invalid lots and small samples are
// left out.
void KeepStartsAtZero(StartCache& starts, std::int64_t N, std::int64_t n, const std::vector<std::int64_t>& lots);

// HypergeometricDistribution taking its start value from `starts` where it
// was built before, and keeping the ones it builds: the same bits.
void HypergeometricDistributionShared(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                      std::int32_t last, DistTable& table, double& sum, DiagnosticSink& sink,
                                      StartCache& starts);

}  // namespace stp::detail
