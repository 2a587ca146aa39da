#pragma once
// Checks of an entered plan before anything of it is computed: plans that the
// measures cannot evaluate are refused, and plans whose measures would reach
// past the work tables (counts above the lot size) end the run with a message
// that names the offending value.
#include <cstdint>

#include "stats/plan.h"

namespace stp {

// The single plan measures evaluate a sample of at least one item and fewer
// than the lot, with a non-negative acceptance number; outside that they
// give the invalid marker or numbers built from it.
bool SinglePlanEvaluable(std::int32_t N, const SinglePlan& plan);
// The validity rule of the double plan measures: 0 ≤ c1 < c2 ≤ n1,
// c2 ≤ c3 ≤ n1 + n2, both samples of at least one item and together fewer
// than the lot.
bool DoublePlanEvaluable(std::int32_t N, const DoublePlan& plan);

// SingleAOQ fills the counts 0 … c when the plan and p are valid (n < N).
void CheckSinglePlanFitsTables(std::int32_t N, const SinglePlan& plan);

}  // namespace stp
