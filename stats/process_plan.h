#pragma once
// Measures of single and double sampling plans under the process models
// (binomial: fraction nonconforming p; Poisson: p nonconformities per unit),
// with the definitions of the lot's measures:
//
// - L(p) and 1 − L(p), each a sum of positive terms, so that neither loses
//   its digits where the other lies near 1;
// - the effort with curtailed inspection: the sample is inspected item by
//   item and stops at the item that brings the count to its acceptance
//   number + 1; without curtailment (double plans) n1 + n2·P(second sample);
// - AOQ: an accepted lot leaves with its uninspected items' nonconforming
//   ones, rejected lots are inspected in full and leave with none. Binomial:
//   the x nonconforming items found are taken out of the lot, as for the lot,
//   AOQ = p·(N − n)·Σ P(X = x)/(N − x); Poisson: the nonconformities found are
//   repaired and every unit stays, AOQ = p·(N − n)/N·L(p);
// - AOQL: the largest AOQ over p, found on a grid and refined by golden
//   section to a relative width of 10^-12 in p;
// - ATI: the sample of an accepted lot, N for a rejected one.
//
// N is the lot size of the rectified items and matters only for AOQ, AOQL
// and ATI; N ≤ 0 stands for no lot given, and those measures then give the
// invalid value. Where N is given, the plan must fit the lot as under the
// lot model (n < N; n1 + n2 < N).
//
// A plan or p the model cannot evaluate gives the invalid value -1.0 (the
// AOQL 0.0): p outside 0 … 1 (binomial) or below 0 (Poisson), n < 1, and
// for double plans the lot model's rule 0 ≤ c1 < c2 ≤ n1, c2 ≤ c3 ≤ n1 + n2,
// n1, n2 ≥ 1. The curtailed effort of a single plan with c ≥ n is -1.0 as
// for the lot; in a double plan such a sample counts with its full size.
#include <cstdint>

#include "stats/aoql.h"
#include "stats/double_plan.h"
#include "stats/model.h"
#include "stats/plan.h"

namespace stp {

// L(p) and 1 − L(p).
struct Acceptance {
    double accept = 0.0;
    double reject = 0.0;
};

// The single plan (n, c). `model` is Model::Binomial or Model::Poisson.
Acceptance ProcessSingleAcceptance(Model model, std::int32_t N, const SinglePlan& plan, double p);
double ProcessSingleOC(Model model, std::int32_t N, const SinglePlan& plan, double p);
double ProcessSingleCurtailedEffort(Model model, std::int32_t N, const SinglePlan& plan, double p);
double ProcessSingleAOQ(Model model, std::int32_t N, const SinglePlan& plan, double p);
AoqlResult ProcessSingleAOQL(Model model, std::int32_t N, const SinglePlan& plan);
double ProcessSingleATI(Model model, std::int32_t N, const SinglePlan& plan, double p);

// The double plan (n1, n2, c1, c2, c3).
Acceptance ProcessDoubleAcceptance(Model model, std::int32_t N, const DoublePlan& plan, double p);
double ProcessDoubleOC(Model model, std::int32_t N, const DoublePlan& plan, double p);
DoubleEfforts ProcessDoubleEffort(Model model, std::int32_t N, const DoublePlan& plan, double p);
double ProcessDoubleAOQ(Model model, std::int32_t N, const DoublePlan& plan, double p);
AoqlResult ProcessDoubleAOQL(Model model, std::int32_t N, const DoublePlan& plan);
double ProcessDoubleATI(Model model, std::int32_t N, const DoublePlan& plan, double p);

}  // namespace stp
