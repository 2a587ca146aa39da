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

// HypergeometricProbability with its value carried as a scaled value.
ScaledPoint HypergeometricProbabilityScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x);

// HypergeometricDistribution delivering its sum as a scaled value (the table
// entries are written as plain doubles, exactly as the public function
// writes them). `valid` is false when the sum is the invalid value -1.
void HypergeometricDistributionScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                      std::int32_t last, DistTable& table, Scaled& sum, bool& valid,
                                      DiagnosticSink& sink);

}  // namespace stp::detail
