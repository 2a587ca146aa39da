#include "design/plan_measures.h"

#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

PlanMeasures MeasurePlan(Workspace& ws, const PlanSnapshot& plan, double palpha, double pbeta) {
    PlanMeasures m;
    m.palpha = palpha;
    m.pbeta = pbeta;
    const std::int32_t N = plan.N;
    if (plan.kind == 2) {
        m.L_palpha = DoubleOC(ws, N, plan.n1, plan.n2, palpha, plan.c1, plan.c2, plan.c3);
        m.L_pbeta = DoubleOC(ws, N, plan.n1, plan.n2, pbeta, plan.c1, plan.c2, plan.c3);
        double ue_alpha = 0.0, ce_alpha = 0.0, ue_beta = 0.0, ce_beta = 0.0;
        DoubleEffort(ws, N, plan.n1, plan.n2, palpha, plan.c1, plan.c2, plan.c3, ue_alpha, ce_alpha);
        DoubleEffort(ws, N, plan.n1, plan.n2, pbeta, plan.c1, plan.c2, plan.c3, ue_beta, ce_beta);
        m.effort_palpha = ue_alpha;
        m.effort_pbeta = ue_beta;
        m.curtailed_effort_palpha = ce_alpha;
        m.curtailed_effort_pbeta = ce_beta;
        m.aoql = DoubleAOQL(ws, N, plan.n1, plan.n2, plan.c1, plan.c2, plan.c3);
    } else {
        m.L_palpha = SingleOC(ws, N, plan.n, plan.c, palpha);
        m.L_pbeta = SingleOC(ws, N, plan.n, plan.c, pbeta);
        m.curtailed_effort_palpha = SingleCurtailedEffort(ws, N, plan.n, plan.c, palpha);
        m.curtailed_effort_pbeta = SingleCurtailedEffort(ws, N, plan.n, plan.c, pbeta);
        m.aoql = SingleAOQL(ws, N, plan.n, plan.c);
    }
    return m;
}

}  // namespace stp
