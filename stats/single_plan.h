#pragma once
// Measures of a single sampling plan (n, c) for a lot of N items at a lot
// fraction nonconforming p. -1.0 marks an invalid plan or p (n ≥ N, p
// outside 0 … 1).
#include <cstdint>
#include <utility>
#include <vector>

#include "stats/aoql.h"
#include "stats/plan.h"
#include "stats/workspace.h"

namespace stp {

// L(p), the probability of acceptance.
double SingleOC(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p);
// Expected number of items inspected when inspection stops as soon as the
// lot is rejected (at the (c + 1)-th nonconforming item); -1.0 for c ≥ n.
double SingleCurtailedEffort(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p);
// AOQ(p): expected share of nonconforming items in the outgoing lots when
// rejected lots are inspected completely and nonconforming items removed.
double SingleAOQ(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p);
// The largest AOQ over the lot qualities D / N for D from N / (n - c + 1) up
// to the bound (c + 1)·N² / ((N - 2c)(n + 1)) (up to N when c ≥ N / 2).
// Throws DivisionByZeroError when n - c + 1 = 0.
double SingleAOQL(Workspace& ws, std::int32_t N, const SinglePlan& plan);
// The same walk with the lot quality of the maximum and the evaluations
// made; with `alike`, the maximum as far as it prints (AoqlResult::exact).
AoqlResult SingleAOQLWalk(Workspace& ws, std::int32_t N, const SinglePlan& plan, const PrintsAlike& alike = {});

namespace detail {
// SingleCurtailedEffort(ws, N, {n, c}, p) for each (c, p) of `plans`, bit
// for bit, with the long passes of several plans run side by side.
std::vector<double> CurtailedEfforts(Workspace& ws, std::int32_t N, std::int32_t n,
                                     const std::vector<std::pair<std::int32_t, double>>& plans);
// The literal AOQL walk: SingleAOQ at every D of the search range. The
// walk of SingleAOQLWalk gives the same value and p.
AoqlResult SingleAOQLReference(Workspace& ws, std::int32_t N, const SinglePlan& plan);
}  // namespace detail

}  // namespace stp
