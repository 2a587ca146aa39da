#pragma once
// Measures of a double sampling plan (n1, n2, c1, c2, c3) for a lot of N
// items at a lot fraction nonconforming p. -1.0 marks an invalid plan or p.
// A plan is valid when 0 ≤ c1 < c2 ≤ n1, c2 ≤ c3 ≤ n1 + n2, n1, n2 > 0 and
// n1 + n2 < N.
#include <cstdint>

#include "stats/aoql.h"
#include "stats/bounds.h"
#include "stats/plan.h"
#include "stats/workspace.h"

namespace stp {

// Expected number of items inspected, without and with curtailed
// inspection (each sample stops as soon as its rejection is certain).
struct DoubleEfforts {
    double uncurtailed = 0.0;
    double curtailed = 0.0;
};

// L(p), the probability of acceptance after the first or the second sample.
double DoubleOC(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);
// Both inspection efforts. No validity test: a plan that fails it gets what
// the kernel and the single plan effort make of it (-1 values included);
// throws OverflowError or DivisionByZeroError (first sample of the whole lot)
// where the counts cannot be formed.
DoubleEfforts DoubleEffort(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);
// DoubleEffort's values with the curtailed effort enclosed instead of
// computed: `uncurtailed` bit for bit, `curtailed` with DoubleEffort's
// value between its ends, from O(c2 · c3) terms instead of c2 - c1 passes
// over the second sample. `enclosed` is false for invalid plans, second
// samples small enough to pass over, and counts that DoubleEffort would
// report on: the caller asks DoubleEffort.
struct DoubleEffortEnclosure {
    double uncurtailed = 0.0;
    Enclosure curtailed;
    bool enclosed = false;
};
DoubleEffortEnclosure EncloseDoubleEffort(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);
// AOQ(p) when rejected lots are inspected completely and nonconforming items removed.
double DoubleAOQ(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);
// The largest AOQ over the lot qualities i / N, i = 0 … N div 2; 0.0 for an
// invalid plan.
double DoubleAOQL(Workspace& ws, std::int32_t N, const DoublePlan& plan);
// The same walk with the lot quality of the maximum and the evaluations
// made; with `alike`, the maximum as far as it prints (AoqlResult::exact).
AoqlResult DoubleAOQLWalk(Workspace& ws, std::int32_t N, const DoublePlan& plan, const PrintsAlike& alike = {});

}  // namespace stp
