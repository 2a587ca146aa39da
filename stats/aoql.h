#pragma once
// The result of an AOQL walk: the largest average outgoing quality over the
// lot qualities D / N of the walk, and where it occurs.
#include <cstdint>
#include <functional>

namespace stp {

struct AoqlResult {
    // AOQL: the largest AOQ found; 0.0 when no AOQ of the walk exceeds 0.
    double value = 0.0;
    // The lot quality D / N at which `value` occurs, the lowest one where
    // several give the same value; 0.0 when `value` is 0.0.
    double p = 0.0;
    // How many lot qualities the walk evaluated exactly (AOQ computations).
    std::int64_t evaluations = 0;
    // False where a walk given PrintsAlike ended on an enclosure of the
    // maximum: `value` then prints as the maximum does, and `p` is 0.0.
    bool exact = true;
};

// Whether every value from low to high prints the same text. A walk given
// one leaves the lot qualities that may hold the maximum uncomputed where
// the enclosure of the maximum prints alike.
using PrintsAlike = std::function<bool(double low, double high)>;

}  // namespace stp
