#pragma once
// The OC of many double plans that share their sample sizes and lot quality,
// under a process model: the terms every such plan combines (the points of
// the first sample's count and the lower tails of both samples' counts) are
// formed once, for the counts that hold all but 2^-90 of each distribution,
// and each plan then costs a pass over the counts of the first sample where
// both samples' terms matter. The searches take their decisions from these
// values where they lie clear of the limit, and from the plan's own measure
// where they do not.
#include <cstdint>
#include <vector>

#include "stats/model.h"

namespace stp {

class DoubleOCTerms {
public:
    // `model` is Model::Binomial or Model::Poisson.
    DoubleOCTerms(Model model, std::int32_t n1, std::int32_t n2, double p);

    // L(p) of the plan (n1, n2, c1, c2, c3), 0 ≤ c1 < c2 ≤ c3, in extended
    // precision: within 2^-80 absolute of the exact value (the counts left
    // out hold less), and so of ProcessDoubleOC's, though not its bits. The
    // plan's validity is the caller's to test.
    long double OC(std::int32_t c1, std::int32_t c2, std::int32_t c3) const;

    // The extended-precision storage held, for bounding a cache.
    std::size_t Bytes() const { return (first_.size() + accept_first_.size() + second_.size()) * sizeof(long double); }

private:
    // P(X1 ≤ c) and P(X2 ≤ j): 0 below the counts kept, 1 above them.
    long double AcceptFirst(std::int64_t c) const;
    long double AcceptSecond(std::int64_t j) const;

    std::int64_t first_from_ = 0, second_from_ = 0;  // the lowest counts kept
    std::vector<long double> first_;         // P(X1 = k)
    std::vector<long double> accept_first_;  // P(X1 ≤ k)
    std::vector<long double> second_;        // P(X2 ≤ j)
};

}  // namespace stp
