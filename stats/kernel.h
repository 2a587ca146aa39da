#pragma once
// Hypergeometric kernel: binomial coefficients, the gamma function, point
// probabilities and ranges of probabilities written into a work table.
#include <cstdint>

#include "stats/dist_table.h"
#include "stats/workspace.h"

namespace stp {

// C(a, k); 0.0 when k < 0 or k > a.
double BinomialCoefficient(std::int32_t a, std::int32_t k);

// Γ(x), the Cephes double-precision routine.
double GammaFunction(double x);

// P(X = x) for x nonconforming items in a sample of n from a lot of N holding
// D; 0.0 outside the support, -1.0 for invalid N, D, n with x inside it.
double HypergeometricProbability(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x);

// Writes P(X = x) for x = first … last into `table` and delivers their sum
// (-1.0 for invalid N, D, n). `sink` receives the "+++ q=" diagnostic;
// `control` (may be null) can stop the passes over a large sample with
// RunCancelled.
void HypergeometricDistribution(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                std::int32_t last, DistTable& table, double& sum, DiagnosticSink& sink,
                                const RunControl* control = nullptr);

// D = N·p, the product formed in extended precision and rounded to the
// nearest integer, halves to even. A D outside the signed 32-bit range ends
// the run with a range error.
std::int32_t DefectCount(std::int32_t N, double p);

}  // namespace stp
