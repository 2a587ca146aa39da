#pragma once
// The optimal single and double plan searches under the binomial and Poisson
// models: the walks of the lot's searches (design/single_search.h,
// design/double_search.h), in the same order and with the same rule for the
// plan found, with the process model's OC in place of the lot's. They write
// no trace.
//
// Single: c from 0 and, for each c, the smallest n from where the last c
// left it with L(pbeta) ≤ beta; the first of these plans with L(palpha) ≥
// 1 − alpha is the result, the plan with the smallest n meeting both points
// (and the smallest c of that n).
// Double (n2 = faktor·n1): c2 = 1, 2, …; c3 = c2 … (faktor + 1)·c2 + faktor − 1;
// c1 = 0 … while c1 < c2 and (c1 + 1)·(faktor + 1) < c3; for each
// combination the smallest n1 from the start size on with L(pbeta) < beta; a
// combination that also has L(palpha) ≥ 1 − alpha there with a smaller n1
// than the best so far becomes the best.
//
// The lot size N bounds the samples as it does for the lot (n < N,
// n1 + n2 < N); N ≤ 0 stands for no lot, and the samples are then bounded
// only by the 32-bit counts (below 2^31 − 1).
//
// The Stepwise walks evaluate every size one after the other, as the walks
// are defined. The others find the same plan with far fewer evaluations:
// the OC falls as the samples grow and rises with every acceptance number,
// so they gallop and bisect over sizes, and over c1 at a fixed size.
#include <cstdint>

#include "design/double_search.h"
#include "design/single_search.h"
#include "stats/model.h"
#include "stats/workspace.h"

namespace stp {

// The size at which a walk ends without a plan: N, or 2^31 − 1 without a lot.
std::int32_t ModelSizeBound(std::int32_t N);

// `at` ends on the plan found, or with at.n = ModelSizeBound(d.N) when there is none.
void WalkModelSinglePlans(Workspace& ws, Model model, const SingleSearchDesign& d, SingleSearchPosition& at);
void WalkModelSinglePlansStepwise(Workspace& ws, Model model, const SingleSearchDesign& d, SingleSearchPosition& at);

struct ModelDoubleSearchResult {
    bool found = false;
    DoubleCombination best;  // n is the first sample size n1
};

ModelDoubleSearchResult WalkModelDoublePlans(Workspace& ws, Model model, const DoubleSearchDesign& d);
ModelDoubleSearchResult WalkModelDoublePlansStepwise(Workspace& ws, Model model, const DoubleSearchDesign& d);

}  // namespace stp
