#include "stats/kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "stats/run_error.h"
#include "stats/scaled.h"

namespace stp {
namespace {

using detail::Scaled;
using LD = long double;

// ---------------------------------------------------------------------------
// Binomial coefficients

// Exact C(a, k) for 4 ≤ a ≤ 30 and 2 ≤ k ≤ 15 (0 where k > a div 2), built by
// the addition rule; the largest cell is C(30, 15) = 155117520.
struct SmallBinomialTable {
    std::array<std::array<std::int32_t, 16>, 31> cell{};
    constexpr SmallBinomialTable() {
        std::array<std::array<std::int64_t, 31>, 31> pascal{};
        for (int a = 0; a <= 30; ++a) {
            pascal[a][0] = 1;
            pascal[a][a] = 1;
            for (int k = 1; k < a; ++k) pascal[a][k] = pascal[a - 1][k - 1] + pascal[a - 1][k];
        }
        for (int a = 4; a <= 30; ++a)
            for (int k = 2; k <= 15; ++k) cell[a][k] = k <= a / 2 ? static_cast<std::int32_t>(pascal[a][k]) : 0;
    }
};
constexpr SmallBinomialTable kSmallBinomial;
static_assert(kSmallBinomial.cell[30][15] == 155117520);

// C(a, k) for k ≤ a div 2 beyond the reach of the gamma quotient (Γ(a + 1)
// overflows for a ≥ 171): the exact integer, rounded once to double, or +inf
// when it exceeds the double range.
double LargeBinomialRounded(std::int64_t a, std::int64_t k) {
    // log C(a, k) decides overflow; far above the double range there is
    // nothing to compute exactly.
    const LD log_c = lgammal(static_cast<LD>(a) + 1) - lgammal(static_cast<LD>(k) + 1) -
                     lgammal(static_cast<LD>(a - k) + 1);
    if (log_c > 712.0L) return std::numeric_limits<double>::infinity();

    // C(a - k + i, i) for i = 1 … k is an integer at every step and grows
    // with i, so the intermediate never exceeds the result times a.
    std::vector<std::uint32_t> limbs{1};  // little endian
    for (std::int64_t i = 1; i <= k; ++i) {
        const std::uint64_t factor = static_cast<std::uint64_t>(a - k + i);
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const unsigned __int128 t = static_cast<unsigned __int128>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(t);
            carry = static_cast<std::uint64_t>(t >> 32);
        }
        while (carry != 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry));
            carry >>= 32;
        }
        const std::uint64_t divisor = static_cast<std::uint64_t>(i);
        std::uint64_t rem = 0;
        for (std::size_t j = limbs.size(); j-- > 0;) {
            const std::uint64_t cur = (rem << 32) | limbs[j];
            limbs[j] = static_cast<std::uint32_t>(cur / divisor);
            rem = cur % divisor;
        }
        while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
    }
    // Round to nearest, ties to even: the top 64 bits with a sticky bit for
    // everything below them, converted by the hardware's correctly rounded
    // integer conversion.
    const int top_bits = 32 - __builtin_clz(limbs.back());
    const std::int64_t bit_length = static_cast<std::int64_t>(limbs.size() - 1) * 32 + top_bits;
    if (bit_length <= 64) {
        std::uint64_t v = 0;
        for (std::size_t j = limbs.size(); j-- > 0;) v = (v << 32) | limbs[j];
        return static_cast<double>(v);
    }
    const std::int64_t shift = bit_length - 64;
    auto bit = [&](std::int64_t pos) -> std::uint64_t {
        return (limbs[static_cast<std::size_t>(pos / 32)] >> (pos % 32)) & 1u;
    };
    std::uint64_t top = 0;
    for (std::int64_t pos = bit_length - 1; pos >= shift; --pos) top = (top << 1) | bit(pos);
    bool sticky = false;
    for (std::int64_t pos = 0; pos < shift && !sticky; ++pos) sticky = bit(pos) != 0;
    if (sticky) top |= 1u;
    return std::ldexp(static_cast<double>(top), static_cast<int>(shift));
}

// ---------------------------------------------------------------------------
// Gamma function (Cephes, double precision)

constexpr double kGammaP[] = {
    1.60119522476751861407E-4, 1.19135147006586384913E-3, 1.04213797561761569935E-2,
    4.76367800457137231464E-2, 2.07448227648435975150E-1, 4.94214826801497100753E-1,
    9.99999999999999996796E-1,
};
constexpr double kGammaQ[] = {
    -2.31581873324120129819E-5, 5.39605580493303397842E-4, -4.45641913851797240494E-3,
    1.18139785222060435552E-2,  3.58236398605498653373E-2, -2.34591795718243348568E-1,
    7.14304917030273074085E-2,  1.00000000000000000320E0,
};
constexpr double kStirling[] = {
    7.87311395793093628397E-4,  -2.29549961613378126380E-4, -2.68132617805781232825E-3,
    3.47222221605458667310E-3,  8.33333333333482257126E-2,
};
constexpr double kMaxStirling = 143.01608;
constexpr double kSqrtTwoPi = 2.50662827463100050242;
constexpr double kEuler = 0.5772156649015329;
constexpr double kPi = 3.14159265358979323846;

template <std::size_t Count>
double Horner(double x, const double (&coef)[Count]) {
    double y = coef[0];
    for (std::size_t i = 1; i < Count; ++i) y = static_cast<double>(static_cast<LD>(y) * x + coef[i]);
    return y;
}

double StirlingGamma(double x) {
    double w = static_cast<double>(1.0L / x);
    w = static_cast<double>(1.0L + static_cast<LD>(w) * Horner(w, kStirling));
    double y = std::exp(x);
    if (x > kMaxStirling) {
        // x^(x - 1/2) alone would overflow before the division by e^x
        const double v = std::pow(x, static_cast<double>(0.5L * x - 0.25L));
        y = static_cast<double>(static_cast<LD>(v) * (static_cast<LD>(v) / y));
    } else {
        y = static_cast<double>(static_cast<LD>(std::pow(x, static_cast<double>(static_cast<LD>(x) - 0.5L))) / y);
    }
    return static_cast<double>(static_cast<LD>(kSqrtTwoPi) * y * w);
}

// ---------------------------------------------------------------------------
// Log-space point probability for starts whose binomial coefficient lies
// beyond the double range (Loader's saddle-point form of the binomial
// density, evaluated in extended precision).

constexpr LD kLnSqrtTwoPi = 0.918938533204672741780329736405617639861L;
constexpr LD kLnTwoPi = 1.837877066409345483560659472811235279723L;
constexpr LD kLn2 = 0.693147180559945309417232121458176568076L;

// stirlerr(m) = ln m! - [ln sqrt(2π) + (m + 1/2) ln m - m], m ≥ 1.
LD StirlingError(std::int64_t m) {
    const LD x = static_cast<LD>(m);
    if (m <= 50) return lgammal(x + 1) - (x + 0.5L) * logl(x) + x - kLnSqrtTwoPi;
    const LD xx = x * x;
    constexpr LD s0 = 1.0L / 12, s1 = 1.0L / 360, s2 = 1.0L / 1260, s3 = 1.0L / 1680, s4 = 1.0L / 1188;
    return (s0 - (s1 - (s2 - (s3 - s4 / xx) / xx) / xx) / xx) / x;
}

// bd0(x, np) = x ln(x / np) + np - x, with the series near x = np where the
// plain form cancels.
LD DevianceTerm(LD x, LD np) {
    if (fabsl(x - np) < 0.1L * (x + np)) {
        LD v = (x - np) / (x + np);
        LD s = (x - np) * v;
        LD ej = 2 * x * v;
        v = v * v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            const LD s1 = s + ej / (2 * j + 1);
            if (s1 == s) return s1;
            s = s1;
        }
        return s;
    }
    return x * logl(x / np) + np - x;
}

// ln of the binomial density b(x; m, p), 0 ≤ x ≤ m, m ≥ 1, q = 1 - p.
LD LogBinomialDensity(std::int64_t x, std::int64_t m, LD p, LD q) {
    const LD mm = static_cast<LD>(m);
    if (x == 0) return p < 0.1L ? -DevianceTerm(mm, mm * q) - mm * p : mm * logl(q);
    if (x == m) return q < 0.1L ? -DevianceTerm(mm, mm * p) - mm * q : mm * logl(p);
    const LD xx = static_cast<LD>(x);
    const LD lc = StirlingError(m) - StirlingError(x) - StirlingError(m - x) - DevianceTerm(xx, mm * p) -
                  DevianceTerm(mm - xx, mm * q);
    const LD lf = kLnTwoPi + logl(xx) + log1pl(-xx / mm);
    return lc - 0.5L * lf;
}

// P(X = x) from C(D, x) C(N - D, n - x) / C(N, n) written as a quotient of
// binomial densities with the sampling fraction as their p; the powers of p
// and q cancel exactly, so any p would do, and this one keeps every
// deviance term small where the probability is not negligible.
Scaled LogSpacePoint(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    const LD p = static_cast<LD>(n) / static_cast<LD>(N);
    const LD q = static_cast<LD>(N - n) / static_cast<LD>(N);
    const LD log_p = LogBinomialDensity(x, D, p, q) + LogBinomialDensity(n - x, N - D, p, q) -
                     LogBinomialDensity(n, N, p, q);
    const LD k = nearbyintl(log_p / kLn2);
    const LD r = log_p - k * kLn2;
    Scaled v;
    v.m = static_cast<double>(expl(r));
    v.e = static_cast<std::int64_t>(k);
    v.Normalize();
    return v;
}

// ---------------------------------------------------------------------------
// Passes and recurrences on scaled running values

// The product over i = 0 … n - 1: (D - i)/(N - i) for i < x, then
// (N - D - n + 1 + i)/(N - i).
void HypergeometricPass(Scaled& v, std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x,
                        const RunControl* control) {
    double m = v.m;
    std::int64_t e = v.e;
    auto step = [&](std::int64_t f, std::int64_t d) {
        m = static_cast<double>((static_cast<LD>(f) * m) / static_cast<LD>(d));
        const double a = std::fabs(m);
        if (!(a >= Scaled::kLow && a <= Scaled::kHigh)) {
            Scaled s{m, e};
            s.Normalize();
            m = s.m;
            e = s.e;
        }
    };
    for (std::int64_t i = 0; i < x; ++i) {
        PollCancel(control, i + 1);
        step(D - i, N - i);
    }
    const std::int64_t good = N - D - n + 1;
    for (std::int64_t i = x; i < n; ++i) {
        PollCancel(control, i + 1);
        step(good + i, N - i);
    }
    v.m = m;
    v.e = e;
}

struct Support {
    std::int64_t lo;
    std::int64_t hi;
};
Support SupportOf(std::int64_t N, std::int64_t D, std::int64_t n) {
    return {std::max<std::int64_t>(0, n + D - N), std::min(n, D)};
}

bool ValidLot(std::int64_t N, std::int64_t D, std::int64_t n) { return n > 0 && N > n && N >= D && D >= 0; }

// Start value P(first) of a range: the pass started from C(n, first). A
// start of 21 or more counts from both ends of a sample above 30 takes the
// gamma path of the binomial coefficient; above 170 that quotient cannot be
// formed, and the probability is taken in log space instead.
Scaled RangeStart(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t first, const RunControl* control) {
    const std::int64_t k = std::min(first, n - first);
    if (n > 170 && k >= 21) return LogSpacePoint(N, D, n, first);
    Scaled v = Scaled::Of(BinomialCoefficient(static_cast<std::int32_t>(n), static_cast<std::int32_t>(first)));
    HypergeometricPass(v, N, D, n, first, control);
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------

double BinomialCoefficient(std::int32_t a, std::int32_t k) {
    if (k < 0 || k > a) return 0.0;
    if (k > a / 2) k = a - k;
    if (k == 0) return 1.0;
    if (k == 1) return a;
    if (a <= 30) return kSmallBinomial.cell[a][k];
    if (k <= 20) {
        double r = a;
        for (std::int32_t i = 2; i <= k; ++i)
            r = static_cast<double>(static_cast<LD>(r) * (static_cast<LD>(a - i + 1) / static_cast<LD>(i)));
        // the quotients are not whole, so a small result is made whole again
        if (r < 1.0e12) r = std::nearbyint(r);
        return r;
    }
    if (a > 170) return LargeBinomialRounded(a, k);
    const double ga = GammaFunction(static_cast<double>(a) + 1);
    const double gk = GammaFunction(static_cast<double>(k) + 1);
    const double gak = GammaFunction(static_cast<double>(a - k) + 1);
    const double t = static_cast<double>(static_cast<LD>(ga) / gk);
    return static_cast<double>(static_cast<LD>(t) / gak);
}

double GammaFunction(double x) {
    const double q = std::fabs(x);
    if (q > 33.0) {
        if (x >= 0.0) return StirlingGamma(x);
        double p = std::floor(q);
        const std::int64_t whole = static_cast<std::int64_t>(p);
        const double sign = whole % 2 == 0 ? -1.0 : 1.0;
        double z = static_cast<double>(static_cast<LD>(q) - p);
        if (z > 0.5) {
            p = static_cast<double>(static_cast<LD>(p) + 1);
            z = static_cast<double>(static_cast<LD>(q) - p);
        }
        z = std::fabs(static_cast<double>(static_cast<LD>(q) *
                                          std::sin(static_cast<double>(static_cast<LD>(kPi) * z))));
        return static_cast<double>(static_cast<LD>(sign) * kPi / (static_cast<LD>(z) * StirlingGamma(q)));
    }
    double z = 1.0;
    while (x >= 3.0) {
        x = static_cast<double>(static_cast<LD>(x) - 1);
        z = static_cast<double>(static_cast<LD>(z) * x);
    }
    while (x < 0.0) {
        if (x > -1.0e-9) return static_cast<double>(z / ((1.0L + static_cast<LD>(kEuler) * x) * x));
        z = static_cast<double>(static_cast<LD>(z) / x);
        x = static_cast<double>(static_cast<LD>(x) + 1);
    }
    while (x < 2.0) {
        if (x < 1.0e-9) return static_cast<double>(z / ((1.0L + static_cast<LD>(kEuler) * x) * x));
        z = static_cast<double>(static_cast<LD>(z) / x);
        x = static_cast<double>(static_cast<LD>(x) + 1);
    }
    if (x == 2.0) return z;
    x = static_cast<double>(static_cast<LD>(x) - 2);
    const double p = Horner(x, kGammaP);
    const double qq = Horner(x, kGammaQ);
    return static_cast<double>(static_cast<LD>(z) * p / qq);
}

namespace detail {

ScaledPoint HypergeometricProbabilityScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x,
                                            const RunControl* control) {
    const Support s = SupportOf(N, D, n);
    ScaledPoint out;
    if (x < s.lo || x > s.hi) {
        out.kind = ScaledPoint::kOutsideSupport;
        return out;
    }
    if (!ValidLot(N, D, n)) {
        out.kind = ScaledPoint::kInvalid;
        return out;
    }
    // For a sample above 30 the coefficient C(n, x) is built after the pass
    // from n · (n - 1)/2 · …, so it never needs the gamma path.
    const bool built_after = !(n <= 30 || x <= 1);
    Scaled v = Scaled::Of(built_after ? static_cast<double>(n) : BinomialCoefficient(n, x));
    HypergeometricPass(v, N, D, n, x, control);
    if (built_after)
        for (std::int64_t j = 2; j <= x; ++j) {
            PollCancel(control, j);
            detail::MulDiv(v, static_cast<std::int64_t>(n) + 1 - j, j);
        }
    out.value = v;
    return out;
}

void HypergeometricDistributionScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first_in,
                                      std::int32_t last_in, DistTable& table, Scaled& sum, bool& valid,
                                      DiagnosticSink& sink, const RunControl* control) {
    std::int64_t first = first_in;
    std::int64_t last = last_in;
    if (last < first) std::swap(first, last);
    if (first < 0) first = 0;
    const Support s = SupportOf(N, D, n);
    if (first < s.lo) {
        if (s.lo - 1 > N) {
            // only arguments outside the valid ranges get here
            if (s.lo > std::numeric_limits<std::int32_t>::max()) throw RunError(kArithmeticOverflow);
            sink.SupportBeyondLot(static_cast<std::int32_t>(s.lo));
        }
        for (std::int64_t x = first; x < s.lo; ++x) {
            PollCancel(control, x + 1);
            table.Set(x, 0.0);
        }
        first = s.lo;
    }
    if (last > s.hi) {
        for (std::int64_t x = s.hi + 1; x <= last; ++x) {
            PollCancel(control, x);
            table.Set(x, 0.0);
        }
        last = s.hi;
    }
    sum = Scaled{};
    valid = ValidLot(N, D, n);
    if (!valid || first > last) return;

    Scaled v = RangeStart(N, D, n, first, control);
    table.Set(first, v.ToDouble());
    sum = v;
    const std::int64_t NN = N, DD = D, nn = n;
    for (std::int64_t x = first + 1; x <= last; ++x) {
        PollCancel(control, x);
        // the divisor was a 32-bit product; in 64 bits it cannot overflow
        // for counts of 32 bits, and below 2^63 it converts exactly
        const std::int64_t divisor = (NN - DD - nn + x) * x;
        v.m = static_cast<double>((static_cast<LD>(DD - x + 1) * v.m * static_cast<LD>(nn - x + 1)) /
                                  static_cast<LD>(divisor));
        if (!v.InBand()) v.Normalize();
        table.Set(x, v.ToDouble());
        sum = Add(v, sum);
    }
}

}  // namespace detail

double HypergeometricProbability(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x) {
    return detail::HypergeometricProbabilityScaled(N, D, n, x).ToDouble();
}

void HypergeometricDistribution(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                std::int32_t last, DistTable& table, double& sum, DiagnosticSink& sink,
                                const RunControl* control) {
    Scaled s;
    bool valid = true;
    detail::HypergeometricDistributionScaled(N, D, n, first, last, table, s, valid, sink, control);
    sum = valid ? s.ToDouble() : -1.0;
}

std::int32_t DefectCount(std::int32_t N, double p) {
    // The product is formed with a 64-bit significand: for N = 10, p = 0.35
    // it lies just below the half and gives 3, where a product rounded to
    // double first would give 4.
    const LD product = static_cast<LD>(N) * static_cast<LD>(p);
    const LD nearest = nearbyintl(product);  // the default rounding mode sends halves to even
    if (!(nearest >= std::numeric_limits<std::int32_t>::min() && nearest <= std::numeric_limits<std::int32_t>::max())) {
        char text[64];
        std::snprintf(text, sizeof text, "%.10Lg", product);
        throw RunError(std::string("Bereichsfehler: N·p = ") + text + " passt nicht in eine 32-Bit-Zahl");
    }
    return static_cast<std::int32_t>(nearest);
}

}  // namespace stp
