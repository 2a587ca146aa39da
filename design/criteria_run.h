#pragma once
// A run of CalcMode::Criterion: the values of the criterion chosen in
// state.criteria.values are asked after "Eingabe N=", before anything is
// computed or written; the calculation then designs the plan, writes its
// result block to "erg.txt", fills the summary lines and keeps the outcome
// in state.criteria.outcome.
#include <string>

#include "design/calculation_run.h"

namespace stp {

// The criterion's own prompts (the run has asked N already); false when one
// was cancelled. A refused combination of values leaves its message in
// `refusal`.
bool PromptCriterion(RunState& state, UserDialog& dialog, PlanKind kind, std::string& refusal);

// The calculation.
RunOutcome CriterionPlan(RunContext& ctx);

}  // namespace stp
