// "Optimaler Plan" for a double plan whose second sample is `faktor` times
// the first: an existence test, then a walk over c2, c3, c1 and the first
// sample size n that keeps the plan with the smallest n meeting both points.
#include <cmath>
#include <limits>

#include "design/calculation_run.h"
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

// The second sample is faktor · n. A size beyond the 32-bit range makes
// n1 + n2 exceed any lot, so it is clipped there and the plan stays rejected.
std::int32_t SecondSample(std::int32_t faktor, std::int32_t n) {
    const std::int64_t n2 = static_cast<std::int64_t>(faktor) * n;
    return n2 > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(n2);
}

// The combination of the walk: acceptance numbers and first sample size.
struct Combination {
    std::int32_t c1 = 0, c2 = 0, c3 = 0, n = 0;
};

std::string PlanCounts(const Combination& k) {
    return "c1=" + PlainInteger(k.c1) + "  c2=" + PlainInteger(k.c2) + "  c3=" + PlainInteger(k.c3) +
           "  n=" + PlainInteger(k.n);
}

// Can a sample of the largest usable first size hold no nonconforming item
// at pbeta with a probability below beta? An empty sample (N ≤ faktor) holds
// none for certain. The outcome goes to the file or to summary line 7.
void ExistenceTest(RunContext& ctx, std::int32_t faktor) {
    const DesignParameters& P = ctx.P();
    const std::int32_t d_beta = DefectCount(P.N, P.pbeta);
    const auto ne = static_cast<std::int32_t>(std::floor(static_cast<long double>(P.N) / (faktor + 1)));
    const double p0 = ne == 0 ? 1.0 : HypergeometricProbability(P.N, d_beta, ne, 0);
    const bool exists = p0 < P.beta;
    if (ctx.Writes()) {
        ctx.file.WriteLine((exists ? kExistenceYesFile : kExistenceNoFile) + SixDecimalField(p0));
    } else if (ctx.level == PrintLevel::None) {
        ctx.state.summary.Set(7, exists ? kExistenceYes : kExistenceNo);
    }
}

// The walk over c2 = 1, 2, …; for each c2 over c3 = c2, c2 + 1, …; for each
// c3 over c1 = 0, 1, …; for each combination the smallest first sample n
// from the start size m on whose L(pbeta) is below beta. A combination that
// also meets the producer's point with a smaller n than the best so far
// becomes the best.
class DoubleSearch {
public:
    DoubleSearch(RunContext& ctx, std::int32_t faktor)
        : ctx_(ctx), ws_(ctx.W()), P_(ctx.P()), N_(ctx.P().N), faktor_(faktor), best_n_(ctx.P().N),
          producer_min_(1.0L - ctx.P().alpha), size_bound_(static_cast<double>(ctx.P().N) / (faktor + 1)) {}

    void Run() {
        // Progress: the first sample size reached against the largest size
        // that DoubleOC accepts (n1 + n2 below N); the evaluation takes the rest.
        if (ws_.control) ws_.control->SetSpan(0.0, 0.8);
        for (k_.c2 = 1;; ++k_.c2) {
            if (!C3Pass()) return;
            if (k_.c2 == N_ || BestReachesStart()) return;
        }
    }

    bool Found() const { return best_n_ != N_; }
    const Combination& Best() const { return best_; }
    std::int32_t Successes() const { return successes_; }
    // The first sample size the walk ended with.
    std::int32_t LastSize() const { return k_.n; }

private:
    // c3 = c2, c2 + 1, … up to (faktor + 1)·c2 + faktor - 1; false when the
    // whole search ends.
    bool C3Pass() {
        for (k_.c3 = k_.c2;; ++k_.c3) {
            if (!C1Pass()) return false;
            if (static_cast<long double>(k_.c3) + 1 >= static_cast<long double>(faktor_ + 1) * k_.c2 + faktor_ ||
                BestReachesStart())
                return true;
        }
    }

    // c1 = 0, 1, … while (c1 + 1)·(faktor + 1) < c3 and c1 + 1 < c2; false
    // when the whole search ends.
    bool C1Pass() {
        k_.n = m_;
        for (k_.c1 = 0;; ++k_.c1) {
            Examine();
            if (NothingLeftToAccept()) return false;
            if (static_cast<std::int64_t>(k_.c1 + 1) * (faktor_ + 1) >= k_.c3 || k_.c1 + 1 == k_.c2 ||
                BestReachesStart())
                return true;
        }
    }

    // One combination: its smallest sample, the producer's point, the record.
    void Examine() {
        if (ws_.control)
            ws_.control->SetStatus("Suche: c1 = " + PlainInteger(k_.c1) + ", c2 = " + PlainInteger(k_.c2) +
                                   ", c3 = " + PlainInteger(k_.c3) + ", n = " + PlainInteger(k_.n));
        const double l_beta = SmallestSample();
        if (k_.c1 == 0 && k_.c3 == k_.c2) m_ = k_.n;
        const double l_alpha = OC(P_.palpha);
        if (ctx_.Writes())
            ctx_.file.WriteLine(PlanCounts(k_) + "  L(palpha)=" + SixDecimalField(l_alpha) +
                                "  L(pbeta)=" + SixDecimalField(l_beta) + "  m=" + PlainInteger(m_));
        if (static_cast<long double>(l_alpha) >= producer_min_ && l_beta < P_.beta) {
            ++successes_;
            if (k_.n < best_n_) {
                if (ctx_.Writes()) ctx_.file.WriteLine("****");
                best_ = k_;
                best_n_ = k_.n;
            }
        }
    }

    // Raises n until L(pbeta) is below beta or n reaches the best size;
    // returns L(pbeta) of the last n.
    double SmallestSample() {
        std::int32_t tries = 0;
        double l_beta = 0.0;
        do {
            ws_.Checkpoint();
            ws_.Report(k_.n / size_bound_);
            ++tries;
            l_beta = OC(P_.pbeta);
            if (ctx_.Writes() && (ctx_.level == PrintLevel::Full || tries == 1))
                ctx_.file.WriteLine(PlanCounts(k_) + "  L(pbeta)=" + SixDecimalField(l_beta));
            if (l_beta >= P_.beta && k_.n < best_n_) ++k_.n;
        } while (l_beta >= P_.beta && k_.n != best_n_);
        return l_beta;
    }

    double OC(double p) {
        return DoubleOC(ws_, N_, {k_.n, SecondSample(faktor_, k_.n), k_.c1, k_.c2, k_.c3}, p);
    }

    // Once the start size makes n1 + n2 reach the lot, DoubleOC rejects every
    // later plan: nothing can be accepted, change m or be recorded any more.
    bool NothingLeftToAccept() const { return static_cast<std::int64_t>(m_) * (faktor_ + 1) >= N_ && !Found(); }
    // No later combination can start below the best size.
    bool BestReachesStart() const { return m_ == best_n_; }

    RunContext& ctx_;
    Workspace& ws_;
    const DesignParameters& P_;
    const std::int32_t N_, faktor_;
    std::int32_t m_ = 1;
    std::int32_t best_n_;
    const long double producer_min_;
    const double size_bound_;
    Combination k_;
    Combination best_;
    std::int32_t successes_ = 0;
};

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
    const DoubleEfforts at_alpha = DoubleEffort(ws, P.N, plan, P.palpha);
    const DoubleEfforts at_beta = DoubleEffort(ws, P.N, plan, P.pbeta);
    const double aoql = DoubleAOQL(ws, P.N, plan);

    const std::string& sep = ctx.Sep();
    const std::string counts = PlanCounts({plan.c1, plan.c2, plan.c3, plan.n1});
    if (ctx.Writes()) {
        ctx.file.WriteLine(kPlanFoundHead);
        ctx.file.WriteLine(counts);
        ctx.file.WriteLine(kUncurtailedEffort + OneDecimalField(at_alpha.uncurtailed) + kAtPbeta +
                           OneDecimalField(at_beta.uncurtailed));
        ctx.file.WriteLine(kCurtailedEffort + OneDecimalField(at_alpha.curtailed) + kAtPbeta +
                           OneDecimalField(at_beta.curtailed));
        ctx.file.WriteLine(kMaximumOutgoing + FormatReal(4, aoql, sep));
    }
    SummaryLines& s = ctx.state.summary;
    s.Set(3, "c1= " + PlainInteger(plan.c1) + "  c2= " + PlainInteger(plan.c2) + "  c3= " + PlainInteger(plan.c3) +
                 "  n= " + PlainInteger(plan.n1));
    s.Set(4, EffortSummaryLine(kUncurtailedEffort, at_alpha.uncurtailed, at_beta.uncurtailed, sep));
    s.Set(5, EffortSummaryLine(kCurtailedEffort, at_alpha.curtailed, at_beta.curtailed, sep));
    s.Set(6, kMaximumOutgoing + FormatReal(4, aoql, sep) + "  Anzahl Erfolge: " + PlainInteger(successes));
    RememberPlan(ctx.state, plan, true);
}

}  // namespace

RunOutcome OptimalDoublePlan(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    std::int32_t faktor = 1;
    if (!ctx.dialog.PromptInteger(kPromptFaktor, faktor, 1, 10)) return RunOutcome::Cancelled();
    ExistenceTest(ctx, faktor);
    if (ctx.Writes()) ctx.file.WriteLine("fak=" + PlainInteger(faktor));

    DoubleSearch search(ctx, faktor);
    search.Run();
    // The single plan's sample size offered next is where the walk stopped.
    P.n = search.LastSize();

    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignPointsText(P, ctx.Sep(), " beta=") + " faktor= " + PlainInteger(faktor));
    s.Set(2, kOptimalPlanLine);
    if (!search.Found()) {
        // No plan: there is nothing to evaluate, and the plan values stay.
        if (ctx.Writes()) ctx.file.WriteLine(kNoPlanFound);
        s.Set(3, kNoPlanSummary);
        return RunOutcome::Finished();
    }
    const Combination& best = search.Best();
    const DoublePlan plan{best.n, SecondSample(faktor, best.n), best.c1, best.c2, best.c3};
    // "Einzelwerte" and "Funktionen" offer the plan found.
    P.n1 = plan.n1;
    P.n2 = plan.n2;
    P.c1 = plan.c1;
    P.c2 = plan.c2;
    P.c3 = plan.c3;
    ReportDoublePlan(ctx, plan, search.Successes());
    return RunOutcome::Finished();
}

}  // namespace stp
