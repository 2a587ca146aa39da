#pragma once
// Internals of the double plan measures that tests and benchmarks reach.
#include <cstdint>

#include "stats/aoql.h"
#include "stats/plan.h"
#include "stats/workspace.h"

namespace stp::detail {

// The literal AOQL walk: DoubleAOQ at every lot quality i / N for
// i = 0 … N div 2, keeping the strictly greater value. DoubleAOQLWalk must
// give the same value and p (and the same diagnostics) with far fewer
// evaluations.
AoqlResult DoubleAOQLReference(Workspace& ws, std::int32_t N, const DoublePlan& plan);

}  // namespace stp::detail
