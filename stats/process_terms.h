#pragma once
// The OC of many double plans that share their sample sizes and lot quality,
// under a process model: the terms every such plan combines (the first
// sample's points and lower tails, the second sample's lower tails) are
// formed once, and each plan then costs one pass over its counts c1 + 1 … c2.
// The searches take their decisions from these values where they lie clear
// of the limit, and from the plan's own measure where they do not.
#include <cstdint>
#include <vector>

#include "stats/model.h"

namespace stp {

class DoubleOCTerms {
public:
    // Terms for acceptance numbers up to max_c2 (first sample) and max_c3
    // (both samples together); `model` is Model::Binomial or Model::Poisson.
    DoubleOCTerms(Model model, std::int32_t n1, std::int32_t n2, double p, std::int32_t max_c2, std::int32_t max_c3);

    bool Covers(std::int32_t c2, std::int32_t c3) const { return c2 <= max_c2_ && c3 <= max_c3_; }
    // L(p) of the plan (n1, n2, c1, c2, c3), 0 ≤ c1 < c2 ≤ max_c2, c2 ≤ c3 ≤
    // max_c3, in extended precision: within a few units of 2^-60 of
    // ProcessDoubleOC, though not its bits. The plan's validity is the
    // caller's to test.
    long double OC(std::int32_t c1, std::int32_t c2, std::int32_t c3) const;

    // The extended-precision storage held, for bounding a cache.
    std::size_t Bytes() const { return (accept_first_.size() + first_.size() + second_.size()) * sizeof(long double); }

private:
    std::int32_t max_c2_, max_c3_;
    std::vector<long double> accept_first_;  // P(X1 ≤ c), c = 0 … max_c2
    std::vector<long double> first_;         // P(X1 = k), k = 0 … max_c2
    std::vector<long double> second_;        // P(X2 ≤ j), j = 0 … max_c3
};

}  // namespace stp
