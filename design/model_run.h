#pragma once
// A calculation run under the binomial or the Poisson model: the three
// calculations of the lot's runs ("Optimaler Plan", "Einzelwerte",
// "Funktionen") with the process model's searches and measures.
//
// It asks its values through the same prompts as the lot's runs, with the
// same defaults and ranges, except that a Poisson fraction (nonconformities
// per unit) may go up to 100. The lot size is asked only where the caller
// has one (`with_lot`): without it the plan is designed and evaluated for
// the process alone, and the measures that need the lot (AOQ, AOQL, ATI)
// are not formed. The summary lines name the model in their first line. The
// searches write no trace and no result block; "Funktionen" writes its
// table to the result file as the lot's run does, with the model named in
// the header.
#include <cstdint>

#include "design/calculation_run.h"
#include "design/plan_measures.h"
#include "design/plan_snapshot.h"
#include "stats/model.h"

namespace stp {

// `model` is Model::Binomial or Model::Poisson. The run keeps its values in
// state.params as the lot's runs do (the lot size only where it was asked)
// and leaves its plan in state.last_plan, with N = 0 when there is no lot.
RunOutcome ModelCalculationRun(RunState& state, UserDialog& dialog, Model model, bool with_lot, PlanKind kind,
                               PrintLevel level, CalcMode mode);

// The measures of `plan` under `model` at palpha and pbeta, as a report
// shows them; plan.N ≤ 0 stands for no lot, and the AOQL is then 0 (not
// formed). `known`: what the run computed of this plan at the same palpha
// and pbeta, taken instead of computing it again. Errors of the lot's
// measures leave as RunError.
PlanMeasures MeasurePlanUnder(Model model, const PlanSnapshot& plan, double palpha, double pbeta,
                              const KnownMeasures* known = nullptr);

}  // namespace stp
