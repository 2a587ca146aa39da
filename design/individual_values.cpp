// "Einzelwerte": OC values, inspection efforts and AOQL of an entered plan,
// reported in the summary only.
#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_checks.h"
#include "design/plan_texts.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

// This mode asks for an acceptance number below its sample; beyond that the
// plan must be one the measures can evaluate, or the summary would show
// numbers built from their invalid marker.
bool SinglePlanAccepted(std::int32_t N, std::int32_t n, std::int32_t c) {
    return 0 <= c && c < n && SinglePlanEvaluable(N, n, c);
}

bool DoublePlanAccepted(const DesignParameters& P) {
    const std::int64_t total = static_cast<std::int64_t>(P.n1) + P.n2;
    return 0 <= P.c1 && P.c1 <= P.c2 && P.c2 < P.n1 && P.c2 <= P.c3 && P.c3 < total &&
           DoublePlanEvaluable(P.N, P.n1, P.n2, P.c1, P.c2, P.c3);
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

bool SinglePlanValues(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    if (!ctx.dialog.PromptInteger("Eingabe n=", P.n)) return false;
    if (!ctx.dialog.PromptInteger("Eingabe c=", P.c)) return false;
    if (!SinglePlanAccepted(P.N, P.n, P.c)) {
        ctx.dialog.ShowMessage(kWrongInput);
        return true;
    }
    const std::int32_t N = P.N;
    const double l_alpha = SingleOC(ws, N, P.n, P.c, P.palpha);
    const double l_beta = SingleOC(ws, N, P.n, P.c, P.pbeta);
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, sep, " beta="));
    s.Set(2, "n= " + PlainInteger(P.n) + "  c= " + PlainInteger(P.c) + "  L(palpha)= " + FormatReal(6, l_alpha, sep) +
                 "  L(pbeta)= " + FormatReal(6, l_beta, sep));
    const double effort_alpha = SingleCurtailedEffort(ws, N, P.n, P.c, P.palpha);
    const double effort_beta = SingleCurtailedEffort(ws, N, P.n, P.c, P.pbeta);
    s.Set(3, EffortSummaryLine("Prüfaufwand (abbrechende Kontrolle) bei palpha-->", effort_alpha, effort_beta, sep));
    EnterAoqlSpan(ws, "Durchschlupf: n = " + PlainInteger(P.n) + ", c = " + PlainInteger(P.c));
    const double aoql = SingleAOQL(ws, N, P.n, P.c);
    s.Set(4, kMaximumOutgoing + FormatReal(4, aoql, sep));
    RememberSinglePlan(ctx.state, P.n, P.c, true);
    return true;
}

bool DoublePlanValues(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    if (!ctx.dialog.PromptInteger("Eingabe n1=", P.n1)) return false;
    if (!ctx.dialog.PromptInteger("Eingabe n2=", P.n2)) return false;
    if (!ctx.dialog.PromptInteger("Eingabe c1=", P.c1)) return false;
    if (!ctx.dialog.PromptInteger("Eingabe c2=", P.c2)) return false;
    if (!ctx.dialog.PromptInteger("Eingabe c3=", P.c3)) return false;
    if (!DoublePlanAccepted(P)) {
        ctx.dialog.ShowMessage(kWrongInput);
        return true;
    }
    const std::int32_t N = P.N;
    const double l_alpha = DoubleOC(ws, N, P.n1, P.n2, P.palpha, P.c1, P.c2, P.c3);
    const double l_beta = DoubleOC(ws, N, P.n1, P.n2, P.pbeta, P.c1, P.c2, P.c3);
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, sep, " beta="));
    s.Set(2, "n1= " + PlainInteger(P.n1) + " n2= " + PlainInteger(P.n2) + " c1= " + PlainInteger(P.c1) +
                 " c2= " + PlainInteger(P.c2) + " c3= " + PlainInteger(P.c3));
    s.Set(3, "L(palpha)= " + GeneralText(l_alpha, sep) + "  L(pbeta)= " + GeneralText(l_beta, sep));
    double ue_alpha = 0.0, ce_alpha = 0.0, ue_beta = 0.0, ce_beta = 0.0;
    DoubleEffort(ws, N, P.n1, P.n2, P.palpha, P.c1, P.c2, P.c3, ue_alpha, ce_alpha);
    DoubleEffort(ws, N, P.n1, P.n2, P.pbeta, P.c1, P.c2, P.c3, ue_beta, ce_beta);
    EnterAoqlSpan(ws, "Durchschlupf: n1 = " + PlainInteger(P.n1) + ", n2 = " + PlainInteger(P.n2) + ", c1 = " +
                          PlainInteger(P.c1) + ", c2 = " + PlainInteger(P.c2) + ", c3 = " + PlainInteger(P.c3));
    const double aoql = DoubleAOQL(ws, N, P.n1, P.n2, P.c1, P.c2, P.c3);
    s.Set(4, EffortSummaryLine(kUncurtailedEffort, ue_alpha, ue_beta, sep));
    s.Set(5, EffortSummaryLine(kCurtailedEffort, ce_alpha, ce_beta, sep));
    s.Set(6, kMaximumOutgoing + FormatReal(4, aoql, sep));
    RememberDoublePlan(ctx.state, P.n1, P.n2, P.c1, P.c2, P.c3, true);
    return true;
}

}  // namespace

bool IndividualValues(RunContext& ctx) {
    if (ctx.kind == kSinglePlan) return SinglePlanValues(ctx);
    if (ctx.kind == kDoublePlan) return DoublePlanValues(ctx);
    return true;
}

}  // namespace stp
