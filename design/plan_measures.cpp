#include "design/plan_measures.h"

#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

PlanMeasures MeasurePlan(Workspace& ws, const PlanSnapshot& plan, double palpha, double pbeta) {
    return TranslatingStatsErrors([&] {
        PlanMeasures m;
        m.palpha = palpha;
        m.pbeta = pbeta;
        const std::int32_t N = plan.N;
        AoqlResult aoql;
        if (plan.IsDouble()) {
            const DoublePlan dp = plan.AsDouble();
            m.L_palpha = DoubleOC(ws, N, dp, palpha);
            m.L_pbeta = DoubleOC(ws, N, dp, pbeta);
            const DoubleEfforts at_palpha = DoubleEffort(ws, N, dp, palpha);
            const DoubleEfforts at_pbeta = DoubleEffort(ws, N, dp, pbeta);
            m.effort_palpha = at_palpha.uncurtailed;
            m.effort_pbeta = at_pbeta.uncurtailed;
            m.curtailed_effort_palpha = at_palpha.curtailed;
            m.curtailed_effort_pbeta = at_pbeta.curtailed;
            aoql = DoubleAOQLWalk(ws, N, dp);
        } else {
            const SinglePlan sp = plan.AsSingle();
            m.L_palpha = SingleOC(ws, N, sp, palpha);
            m.L_pbeta = SingleOC(ws, N, sp, pbeta);
            m.curtailed_effort_palpha = SingleCurtailedEffort(ws, N, sp, palpha);
            m.curtailed_effort_pbeta = SingleCurtailedEffort(ws, N, sp, pbeta);
            aoql = SingleAOQLWalk(ws, N, sp);
        }
        m.aoql = aoql.value;
        m.aoql_p = aoql.p;
        return m;
    });
}

}  // namespace stp
