#include "design/plan_texts.h"

#include "design/number_texts.h"

namespace stp {

std::string DesignPointsText(const DesignParameters& p, const std::string& sep, const char* beta_label) {
    return "N= " + PlainInteger(p.N) + " palpha=" + ThreeDecimalText(p.palpha, sep) + " pbeta=" +
           ThreeDecimalText(p.pbeta, sep) + " alpha=" + ThreeDecimalText(p.alpha, sep) + beta_label +
           ThreeDecimalText(p.beta, sep);
}

std::string EffortSummaryLine(const char* label, double at_palpha, double at_pbeta, const std::string& sep) {
    return label + OneDecimalText(at_palpha, sep) + kAtPbeta + OneDecimalText(at_pbeta, sep);
}

namespace {
void Remember(RunState& state, const PlanSnapshot& plan, bool design_points) {
    const DesignParameters& p = state.params;
    state.last_plan = design_points ? plan.WithDesignPoints(p.palpha, p.pbeta, p.alpha, p.beta) : plan;
    state.last_measures = {};
    state.last_measures.palpha = p.palpha;
    state.last_measures.pbeta = p.pbeta;
}
}  // namespace

void RememberPlan(RunState& state, const SinglePlan& plan, bool design_points, double endwert) {
    Remember(state, PlanSnapshot::Single(state.params.N, plan, endwert), design_points);
}

void RememberPlan(RunState& state, const DoublePlan& plan, bool design_points, double endwert) {
    Remember(state, PlanSnapshot::Double(state.params.N, plan, endwert), design_points);
}

}  // namespace stp
