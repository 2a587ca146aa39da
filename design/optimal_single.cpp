// "Optimaler Plan" for a single plan: raise the acceptance number c from 0
// and, for each c, the sample size n until the consumer's point holds; the
// first plan of this walk that also meets the producer's point is optimal.
#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "design/printed_measures.h"
#include "design/single_search.h"
#include "stats/single_plan.h"

namespace stp {

namespace {


std::string SearchLine(const SinglePlan& plan) {
    return "c= " + PlainInteger(plan.c) + "  n= " + PlainInteger(plan.n);
}

// The walk over c and n. Leaves the last plan examined in P.n and P.c; the
// walk found no plan when it ended with n = N.
void SearchSinglePlan(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::int32_t N = P.N;
    // Progress: the sample size reached against its bound N; the evaluation
    // of the plan found takes the last part.
    if (ws.control) {
        ws.control->SetSpan(0.0, 0.9);
        ws.control->SetStatus("Suche: c = 0, n = 1");
    }
    SingleSearchTrace trace;
    trace.brief = ctx.Writes();
    trace.full = ctx.Writes() && ctx.level == PrintLevel::Full;
    trace.write = [&ctx](const std::string& line) { ctx.file.WriteLine(line); };
    // The walk starts from c = 0, n = 1 whatever the plan values held; a
    // cancelled walk leaves them where it stood.
    {
        SingleSearchPosition at;
        struct KeepPosition {
            SingleSearchPosition& at;
            DesignParameters& P;
            ~KeepPosition() {
                P.n = at.n;
                P.c = at.c;
            }
        } keep{at, P};
        WalkSinglePlans(ws, {N, P.palpha, P.pbeta, P.alpha, P.beta}, trace, at);
    }
}

// Efforts and AOQL of the plan found, in the summary and the result block.
void ReportSinglePlan(RunContext& ctx, const SinglePlan& plan) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::int32_t N = P.N;
    if (ws.control) {
        ws.control->SetSpan(0.9, 1.0);
        ws.control->SetStatus("Durchschlupf und Prüfaufwand: c = " + PlainInteger(plan.c) + ", n = " +
                              PlainInteger(plan.n));
    }
    const AoqlResult walk = SingleAOQLToPrint(ws, N, plan);
    const double aoql = walk.value;
    const PrintedEffort effort_alpha = SingleCurtailedEffortToPrint(ws, N, plan, P.palpha);
    const PrintedEffort effort_beta = SingleCurtailedEffortToPrint(ws, N, plan, P.pbeta);

    const std::string& sep = ctx.Sep();
    SummaryLines& s = ctx.state.summary;
    s.Set(3, SearchLine(plan));
    s.Set(4, EffortSummaryLine(kCurtailedEffort, effort_alpha.value, effort_beta.value, sep));
    s.Set(5, kMaximumOutgoing + FormatReal(4, aoql, sep));
    if (ctx.Writes()) {
        ctx.file.WriteLine(kPlanFoundHead);
        ctx.file.WriteLine("c=" + PlainInteger(plan.c) + "  n=" + PlainInteger(plan.n));
        ctx.file.WriteLine("Prüfaufwand (abbrechende Kontrolle) bei palpha-->" + OneDecimalField(effort_alpha.value) +
                           kAtPbeta + OneDecimalField(effort_beta.value));
        ctx.file.WriteLine("maximaler Durchschlupf-->" + FormatReal(4, aoql, sep));
    }
    RememberPlan(ctx.state, plan, true);
    ctx.state.last_measures.KnowCurtailedEfforts(effort_alpha, effort_beta);
    ctx.state.last_measures.KnowAoql(walk);
}

}  // namespace

RunOutcome OptimalSinglePlan(RunContext& ctx) {
    SearchSinglePlan(ctx);
    const DesignParameters& P = ctx.P();
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, ctx.Sep(), "  beta="));
    s.Set(2, kOptimalPlanLine);
    if (P.n == P.N) {
        // No plan: there is nothing to evaluate.
        s.Set(3, kNoPlanSummary);
        if (ctx.Writes()) ctx.file.WriteLine(kNoPlanFound);
    } else {
        ReportSinglePlan(ctx, {P.n, P.c});
    }
    return RunOutcome::Finished();
}

}  // namespace stp
