// "Optimaler Plan" for a single plan: raise the acceptance number c from 0
// and, for each c, the sample size n until the consumer's point holds; the
// first plan of this walk that also meets the producer's point is optimal.
#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "design/single_search.h"
#include "stats/single_plan.h"

namespace stp {

bool OptimalSinglePlan(RunContext& ctx) {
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
    trace.full = ctx.Writes() && ctx.level == kFullPrint;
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

    if (ws.control) {
        ws.control->SetSpan(0.9, 1.0);
        ws.control->SetStatus("Durchschlupf und Prüfaufwand: c = " + PlainInteger(P.c) + ", n = " + PlainInteger(P.n));
    }
    const double aoql = SingleAOQL(ws, N, P.n, P.c);
    const double effort_alpha = SingleCurtailedEffort(ws, N, P.n, P.c, P.palpha);
    const double effort_beta = SingleCurtailedEffort(ws, N, P.n, P.c, P.pbeta);

    const std::string& sep = ctx.Sep();
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, sep, "  beta="));
    s.Set(2, kOptimalPlanLine);
    s.Set(3, "c= " + PlainInteger(P.c) + "  n= " + PlainInteger(P.n));
    s.Set(4, EffortSummaryLine(kCurtailedEffort, effort_alpha, effort_beta, sep));
    s.Set(5, kMaximumOutgoing + FormatReal(4, aoql, sep));

    if (ctx.Writes()) {
        if (P.n == N) {
            ctx.file.WriteLine(kNoPlanFound);
        } else {
            ctx.file.WriteLine(kPlanFoundHead);
            ctx.file.WriteLine("c=" + PlainInteger(P.c) + "  n=" + PlainInteger(P.n));
            ctx.file.WriteLine("Prüfaufwand (abbrechende Kontrolle) bei palpha-->" + OneDecimalField(effort_alpha) +
                               kAtPbeta + OneDecimalField(effort_beta));
            ctx.file.WriteLine("maximaler Durchschlupf-->" + FormatReal(4, aoql, sep));
        }
    }

    if (P.n != N) RememberSinglePlan(ctx.state, P.n, P.c, true);
    return true;
}

}  // namespace stp
