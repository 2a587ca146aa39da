#pragma once
// Measures of a plan as the runs print them, in the result file and the
// summary lines. The curtailed effort (printed with one decimal) of a large
// plan takes a pass over the sample (for a double plan, over the second
// sample for every count of the first); its enclosure costs a few terms per
// count, and where both of its ends print the same digits, the passes are
// not needed for the texts. Likewise the AOQL (four digits): its walk
// computes the lot qualities that may hold the maximum only where their
// enclosures leave the digits open.
#include <cstdint>

#include "stats/aoql.h"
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

// The AOQL walks with FormatReal's four digits as what is printed.
AoqlResult SingleAOQLToPrint(Workspace& ws, std::int32_t N, const SinglePlan& plan);
AoqlResult DoubleAOQLToPrint(Workspace& ws, std::int32_t N, const DoublePlan& plan);

}  // namespace stp
