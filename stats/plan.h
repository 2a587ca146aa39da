#pragma once
// The two kinds of attribute sampling plan as values.
//
// Single plan: inspect a sample of n items; accept the lot when it holds at
// most c nonconforming items.
// Double plan: inspect a first sample of n1 items holding d1 nonconforming;
// accept when d1 ≤ c1, reject when d1 > c2, otherwise inspect a second
// sample of n2 items holding d2 and accept when d1 + d2 ≤ c3.
#include <cstdint>

namespace stp {

struct SinglePlan {
    std::int32_t n = 0, c = 0;
    bool operator==(const SinglePlan&) const = default;
};

struct DoublePlan {
    std::int32_t n1 = 0, n2 = 0, c1 = 0, c2 = 0, c3 = 0;
    bool operator==(const DoublePlan&) const = default;
};

}  // namespace stp
