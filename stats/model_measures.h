#pragma once
// Every measure of a plan under a chosen model: for Model::Hypergeometric
// the lot's own functions (the same values, bit for bit, and the same work
// tables and diagnostics), for Model::Binomial and Model::Poisson the process
// measures of stats/process_plan.h, which use no work tables. The lot's
// measures need N ≥ 1; the process measures take N ≤ 0 for no lot.
#include <cstdint>

#include "stats/aoql.h"
#include "stats/double_plan.h"
#include "stats/model.h"
#include "stats/plan.h"
#include "stats/process_plan.h"
#include "stats/workspace.h"

namespace stp {

// L(p) and 1 − L(p); under the lot model 1 − L is formed from L.
Acceptance SingleAcceptance(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p);
double SingleOC(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p);
double SingleCurtailedEffort(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p);
double SingleAOQ(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p);
AoqlResult SingleAOQLWalk(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan);
double SingleATI(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p);

Acceptance DoubleAcceptance(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p);
double DoubleOC(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p);
DoubleEfforts DoubleEffort(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p);
double DoubleAOQ(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p);
AoqlResult DoubleAOQLWalk(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan);
double DoubleATI(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p);

}  // namespace stp
