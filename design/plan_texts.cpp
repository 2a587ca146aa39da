#include "design/plan_texts.h"

#include "design/number_texts.h"

namespace stp {

std::string DesignPointsText(const DesignParameters& p, const std::string& sep, const char* beta_label) {
    return "N= " + PlainInteger(p.N) + " palpha=" + ThreeDecimalText(p.palpha, sep) + " pbeta=" +
           ThreeDecimalText(p.pbeta, sep) + " alpha=" + ThreeDecimalText(p.alpha, sep) + beta_label +
           ThreeDecimalText(p.beta, sep);
}

namespace {
PlanSnapshot Snapshot(const RunState& state, std::int32_t kind, bool design_points, double endwert) {
    const DesignParameters& p = state.params;
    PlanSnapshot s;
    s.valid = true;
    s.kind = kind;
    s.N = p.N;
    s.has_design_points = design_points;
    s.palpha = p.palpha;
    s.pbeta = p.pbeta;
    s.alpha = p.alpha;
    s.beta = p.beta;
    s.endwert = endwert;
    return s;
}
}  // namespace

void RememberSinglePlan(RunState& state, std::int32_t n, std::int32_t c, bool design_points, double endwert) {
    PlanSnapshot s = Snapshot(state, 1, design_points, endwert);
    s.n = n;
    s.c = c;
    state.last_plan = s;
}

void RememberDoublePlan(RunState& state, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
                        std::int32_t c3, bool design_points, double endwert) {
    PlanSnapshot s = Snapshot(state, 2, design_points, endwert);
    s.n1 = n1;
    s.n2 = n2;
    s.c1 = c1;
    s.c2 = c2;
    s.c3 = c3;
    state.last_plan = s;
}

}  // namespace stp
