#pragma once
// Hypergeometric kernel: point probabilities and ranges of probabilities
// written into a work table, and the count of nonconforming items that a
// lot quality stands for.
#include <cstdint>

#include "stats/binomial.h"
#include "stats/dist_table.h"
#include "stats/workspace.h"

namespace stp {

// P(X = x) for x nonconforming items in a sample of n from a lot of N holding
// D; 0.0 outside the support, -1.0 for invalid N, D, n with x inside it.
double HypergeometricProbability(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x);

// Writes P(X = x) for x = first … last into `table` and delivers their sum
// (-1.0 for invalid N, D, n). `sink` receives the "+++ q=" diagnostic.
void HypergeometricDistribution(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                std::int32_t last, DistTable& table, double& sum, DiagnosticSink& sink);

// D = N·p, the product formed in extended precision and rounded to the
// nearest integer, halves to even. A D outside the signed 32-bit range
// throws RangeError (Kind::DefectCount).
std::int32_t DefectCount(std::int32_t N, double p);

// p = D / N, the quotient formed in extended precision and stored as a
// double: the lot quality of D nonconforming items. DefectCount(N, p) gives
// D back.
double LotQuality(std::int32_t N, std::int64_t D);

}  // namespace stp
