#pragma once
// Average total inspection (ATI): the mean number of items inspected per lot
// when every rejected lot is inspected in full. -1.0 marks an invalid plan
// or p, as the OC does.
#include <cstdint>

#include "stats/plan.h"
#include "stats/workspace.h"

namespace stp {

// n · L + N · (1 − L), L = SingleOC.
double SingleATI(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p);

// n1 for a lot accepted on the first sample, n1 + n2 for one accepted on the
// second, N for a rejected lot; L = DoubleOC.
double DoubleATI(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);

}  // namespace stp
