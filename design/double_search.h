#pragma once
// The walk of the optimal double plan search, whose second sample is
// `faktor` times the first: c2 = 1, 2, …; for each c2, c3 = c2, c2 + 1, …;
// for each c3, c1 = 0, 1, …; for each combination the smallest first sample
// n from the start size m on whose L(pbeta) is below beta. A combination
// that also meets the producer's point with a smaller n than the best so far
// becomes the best.
//
// WalkDoublePlansStepwise raises n one size after the other, as the walk is
// defined. WalkDoublePlans finds the same plans and writes the same lines
// with far fewer evaluations: below print level 3 it gallops and bisects to
// the smallest size, and steps only where a value lies within the rounding
// band of beta; the OC of large plans is enclosed first and computed only
// where the enclosure leaves a decision or a printed digit open.
#include <cstdint>
#include <functional>
#include <string>

#include "stats/workspace.h"

namespace stp {

struct DoubleSearchDesign {
    std::int32_t N = 0;
    std::int32_t faktor = 1;
    double palpha = 0.0, pbeta = 0.0, alpha = 0.0, beta = 0.0;
};

// Where the trace lines go: the first size of each combination and its
// result when `brief` is set, and also every size when `full` is set.
struct DoubleSearchTrace {
    bool brief = false;
    bool full = false;
    std::function<void(const std::string&)> write;
};

// The combination of the walk: acceptance numbers and first sample size.
struct DoubleCombination {
    std::int32_t c1 = 0, c2 = 0, c3 = 0, n = 0;
    bool operator==(const DoubleCombination&) const = default;
};

struct DoubleSearchResult {
    bool found = false;
    DoubleCombination best;
    std::int32_t successes = 0;
    std::int32_t last_size = 0;  // the first sample size the walk ended with
};

// The second sample, faktor · n. A size beyond the 32-bit range makes
// n1 + n2 exceed any lot, so it is clipped there and the plan stays rejected.
std::int32_t SecondSample(std::int32_t faktor, std::int32_t n);

// "c1=…  c2=…  c3=…  n=…" as the trace and the result block write it.
std::string PlanCounts(const DoubleCombination& k);

DoubleSearchResult WalkDoublePlans(Workspace& ws, const DoubleSearchDesign& d, const DoubleSearchTrace& trace);
DoubleSearchResult WalkDoublePlansStepwise(Workspace& ws, const DoubleSearchDesign& d,
                                           const DoubleSearchTrace& trace);

}  // namespace stp
