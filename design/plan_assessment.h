#pragma once
// A plan judged against the design points of its run: the OC at both points,
// the risks it achieves, the verdict, and the efforts and average total
// inspection there. The values are the measures' own, bit for bit.
#include <string>

#include "design/plan_snapshot.h"
#include "stats/workspace.h"

namespace stp {

// Both points carry the same set of values.
struct PointValues {
    double oc = 0.0;           // L(p)
    double uncurtailed = 0.0;  // effort when every sample is inspected in full
    double curtailed = 0.0;    // effort with curtailed inspection
    double ati = 0.0;          // average total inspection
};

struct PlanAssessment {
    bool has_design_points = false;
    PointValues at_palpha;
    PointValues at_pbeta;
    // 1 − L(palpha), formed in extended precision, and L(pbeta).
    double producer_risk = 0.0;
    double consumer_risk = 0.0;
    // L(palpha) ≥ 1 − alpha (as the searches compare it) and L(pbeta) ≤ beta;
    // false when a measure refused the plan or p (L = −1).
    bool producer_met = false;
    bool consumer_met = false;
    // Whether the measures could evaluate the plan at both points.
    bool valid = false;

    bool Meets() const { return producer_met && consumer_met; }
};

// The values of `plan` at its design points; has_design_points is false
// (and nothing is computed) for a plan without them. `ws` must be sized for
// plan.N.
PlanAssessment AssessPlan(Workspace& ws, const PlanSnapshot& plan);

// "erfüllt"; or what fails and by how much:
// "verfehlt: L(palpha) = 0,9012 < 1 − alpha = 0,95",
// "verfehlt: L(pbeta) = 0,4775 > beta = 0,10", both joined by "; ";
// "nicht bewertbar" when a measure refused the plan; "keine Entwurfspunkte"
// for a plan whose run had none.
std::string VerdictText(const PlanSnapshot& plan, const PlanAssessment& assessment, const std::string& sep);

// A design value (palpha, alpha, 1 − alpha, …) with at least two decimals and
// as many more as it needs, up to twelve: "0,10", "0,95", "0,025".
std::string DesignValueText(double value, const std::string& sep);

}  // namespace stp
