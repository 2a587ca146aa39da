#pragma once
// Binomial coefficients and the gamma function, the start values of the
// hypergeometric kernel.
#include <cstdint>

namespace stp {

// C(a, k); 0.0 when k < 0 or k > a.
double BinomialCoefficient(std::int32_t a, std::int32_t k);

// A bound on the relative rounding of BinomialCoefficient(a, k) for
// 0 ≤ k ≤ a: 0 where it is exact, that of its product of rounded quotients,
// one rounding beyond the gamma range; on the gamma quotient, for which no
// bound is derived, 10^-9, the bound every start value of the kernel keeps.
long double BinomialCoefficientRounding(std::int32_t a, std::int32_t k);

// Γ(x), the Cephes double-precision routine.
double GammaFunction(double x);

// ln |Γ(x)| in extended precision. Unlike lgammal it leaves the global sign
// variable alone, so calculations on several threads do not share it.
long double LogGamma(long double x);

}  // namespace stp
