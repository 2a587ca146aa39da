// "Optimaler Plan" for a double plan whose second sample is `faktor` times
// the first: an existence test, then a walk over c2, c3, c1 and the first
// sample size n that keeps the plan with the smallest n meeting both points.
#include <cmath>

#include "design/calculation_run.h"
#include "design/double_search.h"
#include "design/existence_test.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "design/printed_measures.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"

namespace stp {

namespace {

constexpr const char* kPromptFaktor = "Eingabe Faktor=";
constexpr const char* kExistenceYesFile = "Existenztest erfolgreich Wkt.=";
constexpr const char* kExistenceNoFile = "Existenztest negativ Wkt.=";
constexpr const char* kExistenceYes = "Existenztest erfolgreich.";
constexpr const char* kExistenceNo = "Existenztest negativ.";

// Can a sample of the largest usable first size hold no nonconforming item
// at pbeta with a probability below beta? An empty sample (N ≤ faktor) holds
// none for certain. The outcome goes to the file or to summary line 7.
void ReportExistence(RunContext& ctx, std::int32_t faktor) {
    const DesignParameters& P = ctx.P();
    const std::int32_t d_beta = DefectCount(P.N, P.pbeta);
    const auto ne = static_cast<std::int32_t>(std::floor(static_cast<long double>(P.N) / (faktor + 1)));
    const ExistenceOutcome test = ExistenceTest(P.N, d_beta, ne, P.beta, ctx.Writes());
    if (ctx.Writes()) {
        ctx.file.WriteLine((test.exists ? kExistenceYesFile : kExistenceNoFile) + test.p0_text);
    } else if (ctx.level == PrintLevel::None) {
        ctx.state.summary.Set(7, test.exists ? kExistenceYes : kExistenceNo);
    }
}

// Efforts and AOQL of the plan found, in the result block and the summary.
void ReportDoublePlan(RunContext& ctx, const DoublePlan& plan, std::int32_t successes) {
    const DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    if (ws.control) {
        ws.control->SetSpan(0.8, 1.0);
        ws.control->SetStatus("Prüfaufwand und Durchschlupf: c1 = " + PlainInteger(plan.c1) + ", c2 = " +
                              PlainInteger(plan.c2) + ", c3 = " + PlainInteger(plan.c3) + ", n = " +
                              PlainInteger(plan.n1));
    }
    const PrintedDoubleEfforts at_alpha = DoubleEffortsToPrint(ws, P.N, plan, P.palpha);
    const PrintedDoubleEfforts at_beta = DoubleEffortsToPrint(ws, P.N, plan, P.pbeta);
    const AoqlResult walk = DoubleAOQLToPrint(ws, P.N, plan);
    const double aoql = walk.value;

    const std::string& sep = ctx.Sep();
    const std::string counts = PlanCounts({plan.c1, plan.c2, plan.c3, plan.n1});
    if (ctx.Writes()) {
        ctx.file.WriteLine(kPlanFoundHead);
        ctx.file.WriteLine(counts);
        ctx.file.WriteLine(kUncurtailedEffort + OneDecimalField(at_alpha.uncurtailed) + kAtPbeta +
                           OneDecimalField(at_beta.uncurtailed));
        ctx.file.WriteLine(kCurtailedEffort + OneDecimalField(at_alpha.curtailed.value) + kAtPbeta +
                           OneDecimalField(at_beta.curtailed.value));
        ctx.file.WriteLine(kMaximumOutgoing + FormatReal(4, aoql, sep));
    }
    SummaryLines& s = ctx.state.summary;
    s.Set(3, "c1= " + PlainInteger(plan.c1) + "  c2= " + PlainInteger(plan.c2) + "  c3= " + PlainInteger(plan.c3) +
                 "  n= " + PlainInteger(plan.n1));
    s.Set(4, EffortSummaryLine(kUncurtailedEffort, at_alpha.uncurtailed, at_beta.uncurtailed, sep));
    s.Set(5, EffortSummaryLine(kCurtailedEffort, at_alpha.curtailed.value, at_beta.curtailed.value, sep));
    s.Set(6, kMaximumOutgoing + FormatReal(4, aoql, sep) + "  Anzahl Erfolge: " + PlainInteger(successes));
    RememberPlan(ctx.state, plan, true);
    ctx.state.last_measures.KnowEfforts(at_alpha, at_beta);
    ctx.state.last_measures.KnowAoql(walk);
}

}  // namespace

RunOutcome OptimalDoublePlan(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    std::int32_t faktor = 1;
    if (!ctx.dialog.PromptInteger(kPromptFaktor, faktor, 1, 10)) return RunOutcome::Cancelled();
    ReportExistence(ctx, faktor);
    if (ctx.Writes()) ctx.file.WriteLine("fak=" + PlainInteger(faktor));

    DoubleSearchTrace trace;
    trace.brief = ctx.Writes();
    trace.full = ctx.Writes() && ctx.level == PrintLevel::Full;
    trace.write = [&ctx](const std::string& line) { ctx.file.WriteLine(line); };
    const DoubleSearchResult search =
        WalkDoublePlans(ctx.W(), {P.N, faktor, P.palpha, P.pbeta, P.alpha, P.beta}, trace);
    // The single plan's sample size offered next is where the walk stopped.
    P.n = search.last_size;

    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, ctx.Sep(), " beta=") + " faktor= " + PlainInteger(faktor));
    s.Set(2, kOptimalPlanLine);
    if (!search.found) {
        // No plan: there is nothing to evaluate, and the plan values stay.
        if (ctx.Writes()) ctx.file.WriteLine(kNoPlanFound);
        s.Set(3, kNoPlanSummary);
        return RunOutcome::Finished();
    }
    const DoubleCombination& best = search.best;
    const DoublePlan plan{best.n, SecondSample(faktor, best.n), best.c1, best.c2, best.c3};
    // "Einzelwerte" and "Funktionen" offer the plan found.
    P.n1 = plan.n1;
    P.n2 = plan.n2;
    P.c1 = plan.c1;
    P.c2 = plan.c2;
    P.c3 = plan.c3;
    ReportDoublePlan(ctx, plan, search.successes);
    return RunOutcome::Finished();
}

}  // namespace stp
