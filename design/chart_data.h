#pragma once
// The curves of one plan for the chart window: OC, AOQ and inspection effort
// over a fine grid of lot qualities, computed with the plan measures
// themselves, so a chart never shows a value that a run would not print.
// Plain C++; the window runs the computation on a worker thread with a
// Workspace of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "design/plan_assessment.h"
#include "design/plan_snapshot.h"
#include "stats/aoql.h"
#include "stats/run_control.h"
#include "stats/workspace.h"

namespace stp {

// The grid has at least this many lot qualities.
inline constexpr std::int32_t kChartMinPoints = 400;
// The grid reaches the lot quality at which L(p) first drops below this.
inline constexpr double kChartOcFloor = 0.001;

struct ChartData {
    PlanSnapshot plan;
    // Lot qualities p, ascending from 0, and the curves at each of them, as
    // the measures deliver them (-1.0 where a measure finds the plan or p
    // invalid).
    std::vector<double> p;
    std::vector<double> oc;           // L(p)
    std::vector<double> aoq;          // AOQ(p)
    std::vector<double> curtailed;    // effort with curtailed inspection
    std::vector<double> uncurtailed;  // double plans only: both samples inspected in full
    std::vector<double> ati;          // average total inspection
    // The AOQL of the plan; has_aoql is false for a single plan with c ≥ n,
    // whose AOQL search range is undefined. aoql_p is the lot quality where
    // it occurs.
    double aoql = 0.0;
    double aoql_p = 0.0;
    bool has_aoql = false;
    // The plan against the design points of its run.
    PlanAssessment assessment;
    // The smallest D whose lot quality D / N has L < kChartOcFloor; N when
    // L never drops that far.
    std::int32_t floor_defects = 0;
    // False when the computation was cancelled; the vectors then hold the
    // points done so far.
    bool complete = false;

    bool IsDouble() const { return plan.IsDouble(); }
    std::size_t Size() const { return p.size(); }
};

// The OC of the plan at p (SingleOC or DoubleOC).
double PlanOC(Workspace& ws, const PlanSnapshot& plan, double p);

// The smallest D in 0 … N with L(D / N) < kChartOcFloor, found by bisection
// (L falls as D grows); N when L(1) stays at or above the floor or the plan
// is invalid at p = 0. `ws` must be sized for plan.N.
std::int32_t OcFloorDefects(Workspace& ws, const PlanSnapshot& plan);

// The lot qualities of the chart: from 0 up to D = last_defects (at least 1,
// at most N) as multiples of 1/N with a whole step in D when that gives at
// least kChartMinPoints points, otherwise every 1/N divided into equal
// parts. Ascending; the first is 0, the last last_defects / N.
std::vector<double> ChartGrid(std::int32_t N, std::int64_t last_defects);

// Computes the grid and all curves of `plan` (plan.N > 0 required) with a Workspace of its own. The grid ends at the larger of the
// quality where L drops below kChartOcFloor and plan.endwert (at most 1).
// With a `control`, a cancel request is honoured before every point, in the
// search for the grid's end and in every lot quality of the AOQL walk; the
// data then come back incomplete (complete = false) with the points done so
// far. Its progress receives the fraction done: the points first, the AOQL
// last. An error of the measures (an overflow in a lot too large) leaves as
// RunError.
ChartData ComputeChartData(const PlanSnapshot& plan, RunControl* control = nullptr);

// Everything of a plan that does not depend on the range drawn: the lower
// edge of its curves, its AOQL and its values at the design points.
struct PlanFigures {
    std::int32_t floor_defects = 0;  // as ChartData::floor_defects
    double end_quality = 0.0;        // the plan's own range: the larger of floor_defects / N and endwert (at most 1)
    double aoql = 0.0;
    double aoql_p = 0.0;  // the lot quality where the AOQL occurs
    bool has_aoql = false;
    PlanAssessment assessment;
};

// The figures of `plan` (plan.N > 0) with a Workspace of its
// own. `control` (may be null) is checked inside the lower-edge search, the
// measures' long passes and the AOQL walk; a cancel leaves as RunCancelled,
// an error of the measures as RunError.
PlanFigures ComputePlanFigures(const PlanSnapshot& plan, RunControl* control);

// The curves of `plan` over its grid up to the lot quality `p_end` (at least
// the plan's own range, at most 1), with `figures` from ComputePlanFigures.
// `control` is checked before every point and inside the measures' long
// passes; a cancel leaves as RunCancelled, an error of the measures as
// RunError. Progress goes to control->Report (0 … 1).
ChartData ComputeChartCurves(const PlanSnapshot& plan, const PlanFigures& figures, double p_end,
                             RunControl* control);

// The smallest D whose lot quality D / N reaches `p_end`, between 1 and N.
std::int64_t LastDefectsFor(std::int32_t N, double p_end);

// The shared range of several plans drawn together: the largest of their
// own ranges.
double SharedEndQuality(const std::vector<PlanFigures>& figures);

// "Einfachplan N = 4000: n = 196, c = 4" or
// "Doppelplan N = 4000: n1 = 99, n2 = 99, c1 = 0, c2 = 3, c3 = 4".
std::string ChartTitle(const PlanSnapshot& plan);

// All curves as CSV: a header row, then one row per p; comma-separated, a
// point as decimal separator, each value in the shortest text that reads
// back to the same double.
std::string ChartCsv(const ChartData& data);

}  // namespace stp
