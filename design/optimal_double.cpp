// "Optimaler Plan" for a double plan whose second sample is `faktor` times
// the first: an existence test, then a walk over c2, c3, c1 and the first
// sample size n that keeps the plan with the smallest n meeting both points.
#include <cmath>
#include <limits>

#include "design/calculation_run.h"
#include "design/existence_test.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"

namespace stp {

namespace {

constexpr const char* kPromptFaktor = "Eingabe Faktor=";
constexpr const char* kExistenceYesFile = "Existenztest erfolgreich Wkt.=";
constexpr const char* kExistenceNoFile = "Existenztest negativ Wkt.=";
constexpr const char* kExistenceYes = "Existenztest erfolgreich.";
constexpr const char* kExistenceNo = "Existenztest negativ.";
constexpr const char* kNoPlanSummary = "Keinen optimalen Plan gefunden!";

// The second sample is faktor · n. A size beyond the 32-bit range makes
// n1 + n2 exceed any lot, so it is clipped there and the plan stays rejected.
std::int32_t SecondSample(std::int32_t faktor, std::int32_t n) {
    const std::int64_t n2 = static_cast<std::int64_t>(faktor) * n;
    return n2 > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(n2);
}

struct BestPlan {
    std::int32_t c1 = 0, c2 = 0, c3 = 0, n = 0;
};

std::string PlanCounts(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t n) {
    return "c1=" + PlainInteger(c1) + "  c2=" + PlainInteger(c2) + "  c3=" + PlainInteger(c3) + "  n=" + PlainInteger(n);
}

}  // namespace

bool OptimalDoublePlan(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::int32_t N = P.N;
    const bool writes = ctx.Writes();

    std::int32_t faktor = 1;
    if (!ctx.dialog.PromptInteger(kPromptFaktor, faktor, 1, 10)) return false;

    // Existence test: can a sample of the largest usable first size hold no
    // nonconforming item at pbeta with a probability below beta? An empty
    // sample (N ≤ faktor) holds none for certain.
    const std::int32_t d_beta = DefectCount(N, P.pbeta);
    const auto ne = static_cast<std::int32_t>(std::floor(static_cast<long double>(N) / (faktor + 1)));
    const ExistenceOutcome test = ExistenceTest(N, d_beta, ne, P.beta, writes);
    const bool exists = test.exists;
    if (writes) {
        ctx.file.WriteLine((exists ? kExistenceYesFile : kExistenceNoFile) + test.p0_text);
    } else if (ctx.level == kNoPrint) {
        ctx.state.summary.Set(7, exists ? kExistenceYes : kExistenceNo);
    }

    std::int32_t successes = 0;
    if (writes) ctx.file.WriteLine("fak=" + PlainInteger(faktor));

    const long double producer_min = 1.0L - P.alpha;
    std::int32_t m = 1;
    std::int32_t best_n = N;
    BestPlan best;
    // Once the start size makes n1 + n2 reach the lot, DoubleOC rejects every
    // later plan: nothing can be accepted, change m or be recorded any more.
    const auto start_exhausted = [&] { return static_cast<std::int64_t>(m) * (faktor + 1) >= N; };

    // Progress: the first sample size reached against the largest size that
    // DoubleOC accepts (n1 + n2 below N); the evaluation takes the last part.
    const double size_bound = static_cast<double>(N) / (faktor + 1);
    if (ws.control) ws.control->SetSpan(0.0, 0.8);

    P.c2 = 0;
    bool done = false;
    while (!done) {  // c2 pass
        ++P.c2;
        P.c3 = P.c2 - 1;
        for (;;) {  // c3 pass
            ++P.c3;
            P.c1 = -1;
            P.n = m;
            for (;;) {  // c1 pass
                ++P.c1;
                if (ws.control)
                    ws.control->SetStatus("Suche: c1 = " + PlainInteger(P.c1) + ", c2 = " + PlainInteger(P.c2) +
                                          ", c3 = " + PlainInteger(P.c3) + ", n = " + PlainInteger(P.n));
                std::int32_t i = 0;
                double l_beta = 0.0;
                // Size search: the smallest n from here on whose L(pbeta) is below beta.
                do {
                    ws.Checkpoint();
                    ws.Report(P.n / size_bound);
                    ++i;
                    l_beta = DoubleOC(ws, N, P.n, SecondSample(faktor, P.n), P.pbeta, P.c1, P.c2, P.c3);
                    if (writes && (ctx.level == kFullPrint || i == 1))
                        ctx.file.WriteLine(PlanCounts(P.c1, P.c2, P.c3, P.n) + "  L(pbeta)=" + SixDecimalField(l_beta));
                    if (l_beta >= P.beta && P.n < best_n) ++P.n;
                } while (l_beta >= P.beta && P.n != best_n);

                if (P.c1 == 0 && P.c3 == P.c2) m = P.n;

                const double l_alpha = DoubleOC(ws, N, P.n, SecondSample(faktor, P.n), P.palpha, P.c1, P.c2, P.c3);
                if (writes)
                    ctx.file.WriteLine(PlanCounts(P.c1, P.c2, P.c3, P.n) + "  L(palpha)=" + SixDecimalField(l_alpha) +
                                       "  L(pbeta)=" + SixDecimalField(l_beta) + "  m=" + PlainInteger(m));
                if (static_cast<long double>(l_alpha) >= producer_min && l_beta < P.beta) {
                    ++successes;
                    if (P.n < best_n) {
                        if (writes) ctx.file.WriteLine("****");
                        best = {P.c1, P.c2, P.c3, P.n};
                        best_n = P.n;
                    }
                }
                if (start_exhausted() && best_n == N) {
                    done = true;
                    break;
                }
                if (static_cast<std::int64_t>(P.c1 + 1) * (faktor + 1) >= P.c3 || P.c1 + 1 == P.c2 || m == best_n)
                    break;
            }
            if (done) break;
            if (static_cast<long double>(P.c3) + 1 >= static_cast<long double>(faktor + 1) * P.c2 + faktor ||
                m == best_n)
                break;
        }
        if (done || P.c2 == N || m == best_n) done = true;
    }

    const std::string& sep = ctx.Sep();
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, sep, " beta=") + " faktor= " + PlainInteger(faktor));
    s.Set(2, kOptimalPlanLine);

    if (best_n == N) {
        // No plan: there is nothing to evaluate.
        if (writes) ctx.file.WriteLine(kNoPlanFound);
        s.Set(3, kNoPlanSummary);
        return true;
    }

    const std::int32_t n2 = SecondSample(faktor, best.n);
    if (ws.control) {
        ws.control->SetSpan(0.8, 1.0);
        ws.control->SetStatus("Prüfaufwand und Durchschlupf: c1 = " + PlainInteger(best.c1) + ", c2 = " +
                              PlainInteger(best.c2) + ", c3 = " + PlainInteger(best.c3) + ", n = " + PlainInteger(best.n));
    }
    double ue_alpha = 0.0, ce_alpha = 0.0, ue_beta = 0.0, ce_beta = 0.0;
    DoubleEffort(ws, N, best.n, n2, P.palpha, best.c1, best.c2, best.c3, ue_alpha, ce_alpha);
    DoubleEffort(ws, N, best.n, n2, P.pbeta, best.c1, best.c2, best.c3, ue_beta, ce_beta);
    const double aoql = DoubleAOQL(ws, N, best.n, n2, best.c1, best.c2, best.c3);

    if (writes) {
        ctx.file.WriteLine(kPlanFoundHead);
        ctx.file.WriteLine(PlanCounts(best.c1, best.c2, best.c3, best.n));
        ctx.file.WriteLine(kUncurtailedEffort + OneDecimalField(ue_alpha) + kAtPbeta + OneDecimalField(ue_beta));
        ctx.file.WriteLine(kCurtailedEffort + OneDecimalField(ce_alpha) + kAtPbeta + OneDecimalField(ce_beta));
        ctx.file.WriteLine(kMaximumOutgoing + FormatReal(4, aoql, sep));
    }
    s.Set(3, "c1= " + PlainInteger(best.c1) + "  c2= " + PlainInteger(best.c2) + "  c3= " + PlainInteger(best.c3) +
                 "  n= " + PlainInteger(best.n));
    s.Set(4, EffortSummaryLine(kUncurtailedEffort, ue_alpha, ue_beta, sep));
    s.Set(5, EffortSummaryLine(kCurtailedEffort, ce_alpha, ce_beta, sep));
    s.Set(6, kMaximumOutgoing + FormatReal(4, aoql, sep) + "  Anzahl Erfolge: " + PlainInteger(successes));

    RememberDoublePlan(ctx.state, best.n, n2, best.c1, best.c2, best.c3, true);
    return true;
}

}  // namespace stp
