// "Optimaler Plan" for a single plan: raise the acceptance number c from 0
// and, for each c, the sample size n until the consumer's point holds; the
// first plan of this walk that also meets the producer's point is optimal.
#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "stats/single_plan.h"

namespace stp {

bool OptimalSinglePlan(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::int32_t N = P.N;
    // The producer's point compares with 1 − alpha as formed in extended precision.
    const long double producer_min = 1.0L - P.alpha;

    P.c = 0;
    P.n = 1;
    double l_alpha = 0.0;
    double l_beta = 0.0;
    // Progress: the sample size reached against its bound N; the evaluation
    // of the plan found takes the last part.
    if (ws.control) {
        ws.control->SetSpan(0.0, 0.9);
        ws.control->SetStatus("Suche: c = 0, n = 1");
    }
    for (;;) {
        ws.Checkpoint();
        ws.Report(static_cast<double>(P.n) / N);
        if (ws.control && (P.n & 63) == 0)
            ws.control->SetStatus("Suche: c = " + PlainInteger(P.c) + ", n = " + PlainInteger(P.n));
        l_beta = SingleOC(ws, N, P.n, P.c, P.pbeta);
        if (ctx.level == kFullPrint && ctx.Writes())
            ctx.file.WriteLine("c= " + PlainInteger(P.c) + "  n= " + PlainInteger(P.n) +
                               "  L(pbeta)=" + SixDecimalField(l_beta));
        if (l_beta > P.beta) {
            ++P.n;
            if (P.n != N) continue;
        }
        l_alpha = SingleOC(ws, N, P.n, P.c, P.palpha);
        if (ctx.Writes())
            ctx.file.WriteLine("c= " + PlainInteger(P.c) + "  n= " + PlainInteger(P.n) +
                               "  L(palpha)=" + SixDecimalField(l_alpha) + "  L(pbeta)=" + SixDecimalField(l_beta));
        const bool producer_met = static_cast<long double>(l_alpha) >= producer_min;
        if (!producer_met) ++P.c;
        if (producer_met || P.n == N) break;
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
