#pragma once
// Binomial coefficients and the gamma function, the start values of the
// hypergeometric kernel.
#include <cstdint>

namespace stp {

// C(a, k); 0.0 when k < 0 or k > a.
double BinomialCoefficient(std::int32_t a, std::int32_t k);

// Γ(x), the Cephes double-precision routine.
double GammaFunction(double x);

// ln |Γ(x)| in extended precision. Unlike lgammal it leaves the global sign
// variable alone, so calculations on several threads do not share it.
long double LogGamma(long double x);

}  // namespace stp
