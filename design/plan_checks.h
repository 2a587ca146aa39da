#pragma once
// Plans that the measures would evaluate past the work tables (counts above
// the lot size) end the run with a message that names the offending value,
// before anything of the plan is computed (a RunError whose RefusedInput()
// is true).
#include <cstdint>

namespace stp {

// DoubleEffort always fills the first-sample counts c1 + 1 … c2 of a table
// with N + 1 entries.
void CheckDoublePlanFitsTables(std::int32_t N, std::int32_t c1, std::int32_t c2);
// SingleAOQ fills the counts 0 … c when the plan and p are valid (n < N).
void CheckSinglePlanFitsTables(std::int32_t N, std::int32_t n, std::int32_t c);

}  // namespace stp
