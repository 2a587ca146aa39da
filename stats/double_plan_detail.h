#pragma once
// Internals of the double plan measures that tests and benchmarks reach.
#include <cstdint>

#include "stats/workspace.h"

namespace stp::detail {

// The lot quality i / N of the AOQL walk: the quotient formed in extended
// precision and stored as a double.
double AoqlLotQuality(std::int32_t N, std::int32_t i);

// The literal AOQL walk: DoubleAOQ at every lot quality i / N for
// i = 0 … N div 2, keeping the strictly greater value. DoubleAOQL must give
// the same bits (and the same diagnostics) with far fewer evaluations.
double DoubleAOQLReference(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1,
                           std::int32_t c2, std::int32_t c3);

// How many lot qualities the last DoubleAOQL call on this thread evaluated
// exactly; for benchmarks and tests of the pruning.
std::int64_t LastAoqlEvaluations();

}  // namespace stp::detail
