#pragma once
// The walk of the optimal single plan search: c from 0 and, for each c, the
// sample size n from where the last c left it until L(pbeta) ≤ beta; the first
// plan whose L(palpha) ≥ 1 − alpha ends it, and so does n reaching N.
//
// WalkSinglePlansStepwise evaluates every step with SingleOC, as the walk is
// defined. WalkSinglePlans finds the same plan and writes the same lines with
// far fewer kernel terms: it decides from enclosures of the OC (O(c) each)
// wherever they tell the outcome and the printed digits, gallops and bisects
// over the sample sizes that certainly fail the consumer's point, and takes
// SingleOC itself only where an enclosure leaves the answer open.
#include <cstdint>
#include <functional>
#include <string>

#include "stats/workspace.h"

namespace stp {

struct SingleSearchDesign {
    std::int32_t N = 0;
    double palpha = 0.0, pbeta = 0.0, alpha = 0.0, beta = 0.0;
};

// Where the trace lines go: the "L(palpha)=" line of each c when `brief` is
// set, and also every "L(pbeta)=" step line when `full` is set.
struct SingleSearchTrace {
    bool brief = false;
    bool full = false;
    std::function<void(const std::string&)> write;
};

// Where the walk stands: it starts at c = 0, n = 1 and ends on the plan
// found (n < N) or with n = N when there is none. A cancelled walk leaves it
// on a plan it had reached.
struct SingleSearchPosition {
    std::int32_t n = 1;
    std::int32_t c = 0;
};

void WalkSinglePlansStepwise(Workspace& ws, const SingleSearchDesign& d, const SingleSearchTrace& trace,
                             SingleSearchPosition& at);
void WalkSinglePlans(Workspace& ws, const SingleSearchDesign& d, const SingleSearchTrace& trace,
                     SingleSearchPosition& at);

}  // namespace stp
