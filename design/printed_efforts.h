#pragma once
// The inspection efforts of a plan as the runs print them: with one decimal,
// in the result file and the summary lines. The curtailed effort of a large
// plan takes a pass over the sample (for a double plan, over the second
// sample for every count of the first); its enclosure costs a few terms per
// count, and where both of its ends print the same digits, the passes are
// not needed for the texts.
#include <cstdint>

#include "stats/double_plan.h"
#include "stats/plan.h"
#include "stats/workspace.h"

namespace stp {

// An effort to print: the computed value, or where `exact` is false a value
// that prints as the computed one does.
struct PrintedEffort {
    double value = 0.0;
    bool exact = true;
};

PrintedEffort SingleCurtailedEffortToPrint(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p);

struct PrintedDoubleEfforts {
    double uncurtailed = 0.0;  // always the computed value
    PrintedEffort curtailed;
};

PrintedDoubleEfforts DoubleEffortsToPrint(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);

}  // namespace stp
