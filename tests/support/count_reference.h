#pragma once
// Independent reference values for the binomial and Poisson models: the
// distributions summed term by term in 50-digit binary floating point, with
// the first term from the log-gamma function and the others by their ratios.
#include <cstdint>
#include <functional>

#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include "support/reference.h"

namespace stp::testing {

// The count's point probabilities in 50 digits, stepped by their ratios.
struct PreciseLaw {
    bool poisson = false;
    std::int64_t n = 0;  // binomial: the sample; Poisson: the units
    Precise p = 0;       // binomial fraction, or nonconformities per unit
    Precise mean() const { return Precise(n) * p; }
    std::int64_t top() const { return poisson ? INT64_MAX : n; }

    Precise Point(std::int64_t x) const {
        using boost::math::lgamma;
        using boost::multiprecision::exp;
        using boost::multiprecision::log;
        using boost::multiprecision::log1p;
        if (x < 0 || x > top()) return 0;
        if (poisson) {
            const Precise m = mean();
            if (m == 0) return x == 0 ? 1 : 0;
            return exp(Precise(x) * log(m) - m - lgamma(Precise(x + 1)));
        }
        if (p == 0) return x == 0 ? 1 : 0;
        if (p == 1) return x == n ? 1 : 0;
        return exp(lgamma(Precise(n + 1)) - lgamma(Precise(x + 1)) - lgamma(Precise(n - x + 1)) +
                   Precise(x) * log(p) + Precise(n - x) * log1p(-p));
    }
    Precise Up(std::int64_t x) const {  // P(x + 1) / P(x)
        if (poisson) return mean() / Precise(x + 1);
        return Precise(n - x) * p / (Precise(x + 1) * (1 - p));
    }
    Precise Down(std::int64_t x) const {  // P(x - 1) / P(x)
        if (poisson) return Precise(x) / mean();
        return Precise(x) * (1 - p) / (Precise(n - x + 1) * p);
    }
    std::int64_t Mode() const {
        if (poisson) return static_cast<std::int64_t>(floor(mean()));
        return static_cast<std::int64_t>(floor(Precise(n + 1) * p));
    }
};

// Σ P(X = x) · w(x) over x from `from` outward (`step` −1 or +1) until the
// terms are negligible and falling, or the support ends.
inline Precise PreciseSum(const PreciseLaw& law, std::int64_t from, int step,
                          const std::function<Precise(std::int64_t)>& w = {}) {
    if (from < 0 || from > law.top()) return 0;
    Precise t = law.Point(from);
    Precise sum = w ? t * w(from) : t;
    const Precise tiny("1e-55");
    for (std::int64_t x = from;;) {
        if (step < 0 && x == 0) break;
        if (step > 0 && x == law.top()) break;
        const Precise r = step < 0 ? law.Down(x) : law.Up(x);
        x += step;
        t *= r;
        const Precise term = w ? t * w(x) : t;
        sum += term;
        if (r < 1 && term <= sum * tiny) break;
    }
    return sum;
}

// P(X ≤ c) and P(X > c), each summed from its own end where it is the
// smaller one.
struct PreciseTails {
    Precise lower, upper;
};
inline PreciseTails ExactTails(const PreciseLaw& law, std::int64_t c) {
    if (c < 0) return {0, 1};
    if (c >= law.top()) return {1, 0};
    if (c < law.Mode()) {
        const Precise lower = PreciseSum(law, c, -1);
        return {lower, 1 - lower};
    }
    const Precise upper = PreciseSum(law, c + 1, +1);
    return {1 - upper, upper};
}

}  // namespace stp::testing
