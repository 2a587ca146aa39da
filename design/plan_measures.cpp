#include "design/plan_measures.h"

#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

// The known value where there is one, else the computed one.
template <typename Compute>
double Known(const std::optional<double>& known, Compute compute) {
    return known ? *known : compute();
}

}  // namespace

PlanMeasures MeasurePlan(Workspace& ws, const PlanSnapshot& plan, double palpha, double pbeta,
                         const KnownMeasures* known) {
    return TranslatingStatsErrors([&] {
        // only values taken at the same lot qualities count
        static const KnownMeasures kNone;
        const KnownMeasures& k = known && known->palpha == palpha && known->pbeta == pbeta ? *known : kNone;
        PlanMeasures m;
        m.palpha = palpha;
        m.pbeta = pbeta;
        const std::int32_t N = plan.N;
        if (plan.IsDouble()) {
            const DoublePlan dp = plan.AsDouble();
            m.L_palpha = Known(k.L_palpha, [&] { return DoubleOC(ws, N, dp, palpha); });
            m.L_pbeta = Known(k.L_pbeta, [&] { return DoubleOC(ws, N, dp, pbeta); });
            if (k.effort_palpha && k.effort_pbeta && k.curtailed_effort_palpha && k.curtailed_effort_pbeta) {
                m.effort_palpha = *k.effort_palpha;
                m.effort_pbeta = *k.effort_pbeta;
                m.curtailed_effort_palpha = *k.curtailed_effort_palpha;
                m.curtailed_effort_pbeta = *k.curtailed_effort_pbeta;
            } else {
                const DoubleEfforts at_palpha = DoubleEffort(ws, N, dp, palpha);
                const DoubleEfforts at_pbeta = DoubleEffort(ws, N, dp, pbeta);
                m.effort_palpha = at_palpha.uncurtailed;
                m.effort_pbeta = at_pbeta.uncurtailed;
                m.curtailed_effort_palpha = at_palpha.curtailed;
                m.curtailed_effort_pbeta = at_pbeta.curtailed;
            }
        } else {
            const SinglePlan sp = plan.AsSingle();
            m.L_palpha = Known(k.L_palpha, [&] { return SingleOC(ws, N, sp, palpha); });
            m.L_pbeta = Known(k.L_pbeta, [&] { return SingleOC(ws, N, sp, pbeta); });
            m.curtailed_effort_palpha =
                Known(k.curtailed_effort_palpha, [&] { return SingleCurtailedEffort(ws, N, sp, palpha); });
            m.curtailed_effort_pbeta =
                Known(k.curtailed_effort_pbeta, [&] { return SingleCurtailedEffort(ws, N, sp, pbeta); });
        }
        if (k.aoql && k.aoql_p) {
            m.aoql = *k.aoql;
            m.aoql_p = *k.aoql_p;
        } else {
            const AoqlResult aoql = plan.IsDouble() ? DoubleAOQLWalk(ws, N, plan.AsDouble())
                                                    : SingleAOQLWalk(ws, N, plan.AsSingle());
            m.aoql = aoql.value;
            m.aoql_p = aoql.p;
        }
        return m;
    });
}

}  // namespace stp
