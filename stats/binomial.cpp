// Binomial coefficients and the gamma function: the start values of the
// hypergeometric passes.
#include "stats/binomial.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace stp {
namespace {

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
    const LD log_c = LogGamma(static_cast<LD>(a) + 1) - LogGamma(static_cast<LD>(k) + 1) -
                     LogGamma(static_cast<LD>(a - k) + 1);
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

}  // namespace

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

long double BinomialCoefficientRounding(std::int32_t a, std::int32_t k) {
    if (k > a / 2) k = a - k;
    if (k <= 1 || a <= 30) return 0.0L;
    // k - 1 quotients and products in extended precision, each rounded to
    // double once; a result below 10^12 is then made whole, exactly
    if (k <= 20) return static_cast<LD>(k) * 0x1p-52L;
    if (a > 170) return 0x1p-53L;  // the exact integer rounded once
    return 1.0e-9L;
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

long double LogGamma(long double x) {
    int sign = 0;
    return lgammal_r(x, &sign);
}

}  // namespace stp
