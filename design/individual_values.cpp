// "Einzelwerte": OC values, inspection efforts and AOQL of an entered plan,
// reported in the summary only.
#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_checks.h"
#include "design/plan_texts.h"
#include "design/printed_measures.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

// This mode asks for an acceptance number below its sample; beyond that the
// plan must be one the measures can evaluate, or the summary would show
// numbers built from their invalid marker.
bool SinglePlanAccepted(std::int32_t N, const SinglePlan& plan) {
    return 0 <= plan.c && plan.c < plan.n && SinglePlanEvaluable(N, plan);
}

bool DoublePlanAccepted(std::int32_t N, const DoublePlan& plan) {
    const std::int64_t total = static_cast<std::int64_t>(plan.n1) + plan.n2;
    return 0 <= plan.c1 && plan.c1 <= plan.c2 && plan.c2 < plan.n1 && plan.c2 <= plan.c3 && plan.c3 < total &&
           DoublePlanEvaluable(N, plan);
}

// The AOQL walk over the lot qualities is the long part of this mode.
void EnterAoqlSpan(Workspace& ws, const std::string& status) {
    if (!ws.control) return;
    ws.control->SetSpan(0.0, 0.1);
    ws.control->Report(1.0);  // the OC values and efforts before it
    ws.control->SetSpan(0.1, 1.0);
    ws.control->SetEstimable(true);
    ws.control->SetStatus(status);
}

RunOutcome SinglePlanValues(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    if (!ctx.dialog.PromptInteger("Eingabe n=", P.n)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe c=", P.c)) return RunOutcome::Cancelled();
    if (!SinglePlanAccepted(P.N, {P.n, P.c})) {
        return ctx.Refuse(kWrongInput);
    }
    const std::int32_t N = P.N;
    const SinglePlan plan{P.n, P.c};
    const double l_alpha = SingleOC(ws, N, plan, P.palpha);
    const double l_beta = SingleOC(ws, N, plan, P.pbeta);
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, sep, " beta="));
    s.Set(2, "n= " + PlainInteger(P.n) + "  c= " + PlainInteger(P.c) + "  L(palpha)= " + FormatReal(6, l_alpha, sep) +
                 "  L(pbeta)= " + FormatReal(6, l_beta, sep));
    const PrintedEffort effort_alpha = SingleCurtailedEffortToPrint(ws, N, plan, P.palpha);
    const PrintedEffort effort_beta = SingleCurtailedEffortToPrint(ws, N, plan, P.pbeta);
    s.Set(3, EffortSummaryLine("Prüfaufwand (abbrechende Kontrolle) bei palpha-->", effort_alpha.value,
                               effort_beta.value, sep));
    EnterAoqlSpan(ws, "Durchschlupf: n = " + PlainInteger(P.n) + ", c = " + PlainInteger(P.c));
    const AoqlResult aoql = SingleAOQLToPrint(ws, N, plan);
    s.Set(4, kMaximumOutgoing + FormatReal(4, aoql.value, sep));
    RememberPlan(ctx.state, plan, true);
    KnownMeasures& known = ctx.state.last_measures;
    known.KnowOC(l_alpha, l_beta);
    known.KnowCurtailedEfforts(effort_alpha, effort_beta);
    known.KnowAoql(aoql);
    return RunOutcome::Finished();
}

RunOutcome DoublePlanValues(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    if (!ctx.dialog.PromptInteger("Eingabe n1=", P.n1)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe n2=", P.n2)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe c1=", P.c1)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe c2=", P.c2)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe c3=", P.c3)) return RunOutcome::Cancelled();
    if (!DoublePlanAccepted(P.N, {P.n1, P.n2, P.c1, P.c2, P.c3})) {
        return ctx.Refuse(kWrongInput);
    }
    const std::int32_t N = P.N;
    const DoublePlan plan{P.n1, P.n2, P.c1, P.c2, P.c3};
    const double l_alpha = DoubleOC(ws, N, plan, P.palpha);
    const double l_beta = DoubleOC(ws, N, plan, P.pbeta);
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, sep, " beta="));
    s.Set(2, "n1= " + PlainInteger(P.n1) + " n2= " + PlainInteger(P.n2) + " c1= " + PlainInteger(P.c1) +
                 " c2= " + PlainInteger(P.c2) + " c3= " + PlainInteger(P.c3));
    s.Set(3, "L(palpha)= " + GeneralText(l_alpha, sep) + "  L(pbeta)= " + GeneralText(l_beta, sep));
    const PrintedDoubleEfforts at_alpha = DoubleEffortsToPrint(ws, N, plan, P.palpha);
    const PrintedDoubleEfforts at_beta = DoubleEffortsToPrint(ws, N, plan, P.pbeta);
    EnterAoqlSpan(ws, "Durchschlupf: n1 = " + PlainInteger(P.n1) + ", n2 = " + PlainInteger(P.n2) + ", c1 = " +
                          PlainInteger(P.c1) + ", c2 = " + PlainInteger(P.c2) + ", c3 = " + PlainInteger(P.c3));
    const AoqlResult aoql = DoubleAOQLToPrint(ws, N, plan);
    s.Set(4, EffortSummaryLine(kUncurtailedEffort, at_alpha.uncurtailed, at_beta.uncurtailed, sep));
    s.Set(5, EffortSummaryLine(kCurtailedEffort, at_alpha.curtailed.value, at_beta.curtailed.value, sep));
    s.Set(6, kMaximumOutgoing + FormatReal(4, aoql.value, sep));
    RememberPlan(ctx.state, plan, true);
    KnownMeasures& known = ctx.state.last_measures;
    known.KnowOC(l_alpha, l_beta);
    known.KnowEfforts(at_alpha, at_beta);
    known.KnowAoql(aoql);
    return RunOutcome::Finished();
}

}  // namespace

RunOutcome IndividualValues(RunContext& ctx) {
    switch (ctx.kind) {
        case PlanKind::Single:
            return SinglePlanValues(ctx);
        case PlanKind::Double:
            return DoublePlanValues(ctx);
    }
    return RunOutcome::Finished();
}

}  // namespace stp
