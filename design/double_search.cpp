#include "design/double_search.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "design/number_texts.h"
#include "stats/bounds.h"
#include "design/plan_checks.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"

namespace stp {

std::int32_t SecondSample(std::int32_t faktor, std::int32_t n) {
    const std::int64_t n2 = static_cast<std::int64_t>(faktor) * n;
    return n2 > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(n2);
}

std::string PlanCounts(const DoubleCombination& k) {
    return "c1=" + PlainInteger(k.c1) + "  c2=" + PlainInteger(k.c2) + "  c3=" + PlainInteger(k.c3) +
           "  n=" + PlainInteger(k.n);
}

namespace {

// The walk over c2 = 1, 2, …; for each c2 over c3 = c2, c2 + 1, …; for each
// c3 over c1 = 0, 1, …; for each combination the smallest first sample n
// from the start size m on whose L(pbeta) is below beta. A combination that
// also meets the producer's point with a smaller n than the best so far
// becomes the best.
class DoubleSearch {
public:
    DoubleSearch(Workspace& ws, const DoubleSearchDesign& d, const DoubleSearchTrace& trace, bool stepwise)
        : ws_(ws), P_(d), trace_(trace), stepwise_(stepwise), N_(d.N), faktor_(d.faktor), best_n_(d.N),
          producer_min_(1.0L - d.alpha), size_bound_(static_cast<double>(d.N) / (d.faktor + 1)),
          d_alpha_(DefectCount(d.N, d.palpha)), d_beta_(DefectCount(d.N, d.pbeta)) {}

    void Run() {
        // Progress: the first sample size reached against the largest size
        // that DoubleOC accepts (n1 + n2 below N); the evaluation takes the rest.
        if (ws_.control) ws_.control->SetSpan(0.0, 0.8);
        for (k_.c2 = 1;; ++k_.c2) {
            if (!C3Pass()) return;
            if (k_.c2 == N_ || BestReachesStart()) return;
        }
    }

    DoubleSearchResult Result() const { return {Found(), best_, successes_, k_.n}; }

private:
    // L(p) at first sample size n of the current acceptance numbers, as far
    // as it is known: enclosed where the computation would pass over large
    // samples, or computed (low == high). Enclosures stand in only for
    // decisions and for printed digits that they settle; the stepwise walk
    // computes every value.
    struct Known {
        std::int32_t n = 0;
        double p = 0.0;
        Enclosure value;
    };

    bool Found() const { return best_n_ != N_; }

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
        Known l_beta = SmallestSample();
        if (k_.c1 == 0 && k_.c3 == k_.c2) m_ = k_.n;
        Known l_alpha = At(k_.n, P_.palpha, d_alpha_);
        if (trace_.brief)
            trace_.write(PlanCounts(k_) + "  L(palpha)=" + Text(l_alpha) + "  L(pbeta)=" + Text(l_beta) +
                         "  m=" + PlainInteger(m_));
        if (MeetsProducer(l_alpha) && !AtOrAboveBeta(l_beta)) {
            ++successes_;
            if (k_.n < best_n_) {
                if (trace_.brief) trace_.write("****");
                best_ = k_;
                best_n_ = k_.n;
            }
        }
    }

    // Raises n until L(pbeta) is below beta or n reaches the best size;
    // returns L(pbeta) of the last n evaluated (of the size before the best
    // one when that was reached). The first size evaluated is a line of the
    // file; at print level 3 so is every size after it, and the sizes are
    // stepped through one by one. Otherwise the smallest size is found by
    // galloping and bisection: the OC falls as both samples grow (a larger
    // plan that accepts a lot sees fewer nonconforming items in the smaller
    // plan's samples, which then accepts it too), so where the last size
    // above beta lies clear of the rounding band, every size before it is
    // above beta as well.
    Known SmallestSample() {
        const std::int32_t start = k_.n;
        Known first = PbetaAt(start);
        if (trace_.brief) trace_.write(PlanCounts(k_) + "  L(pbeta)=" + Text(first));
        if (!AtOrAboveBeta(first) || start >= best_n_) return first;
        if (trace_.full || stepwise_) return Stepwise(start, first, trace_.full);
        return Gallop(start, first);
    }

    // The walk one size after the other from `from`, whose L(pbeta) is
    // l_from (at least beta, from below the best size).
    Known Stepwise(std::int32_t from, const Known& l_from, bool write_each) {
        k_.n = from;
        Known l_beta = l_from;
        while (AtOrAboveBeta(l_beta) && k_.n < best_n_) {
            ++k_.n;
            if (k_.n == best_n_) break;
            l_beta = PbetaAt(k_.n);
            if (write_each) trace_.write(PlanCounts(k_) + "  L(pbeta)=" + Text(l_beta));
        }
        return l_beta;
    }

    // Sizes start + 1, + 2, + 4, … below the best size until one falls below
    // beta, then bisection down to the first such size.
    Known Gallop(std::int32_t start, const Known& l_start) {
        Known above = l_start;  // L(pbeta) at least beta
        Known below{best_n_, P_.pbeta, {}};  // L(pbeta) below beta, or the best size
        for (std::int64_t step = 1;; step *= 2) {
            const auto next = static_cast<std::int32_t>(std::min<std::int64_t>(above.n + step, best_n_ - 1));
            if (next <= above.n) break;
            Known l = PbetaAt(next);
            if (!AtOrAboveBeta(l)) {
                below = l;
                break;
            }
            above = l;
        }
        while (below.n < best_n_ && below.n - above.n > 1) {
            Known l = PbetaAt(above.n + (below.n - above.n) / 2);
            (AtOrAboveBeta(l) ? above : below) = l;
        }
        if (!ClearOfBeta(above)) return Stepwise(start, l_start, false);
        k_.n = below.n;
        // Reaching the best size, the walk ends with the value of the size before it.
        return below.n == best_n_ ? above : below;
    }

    // Whether L(pbeta) at size l.n lies so far above beta that the values
    // of all smaller sizes, which are at least as large in truth, are
    // computed at or above beta too. The margin is the relative rounding
    // bound of the measures for this plan, taken twice.
    bool ClearOfBeta(Known& l) {
        const std::int64_t steps = static_cast<std::int64_t>(l.n) + SecondSample(faktor_, l.n) +
                                   4 * static_cast<std::int64_t>(k_.c3) + 64;
        const long double rel = RoundingMargin(steps);
        const long double needed = (static_cast<long double>(P_.beta) + 2.0e-290L) * (1.0L + rel) / (1.0L - rel);
        if (static_cast<long double>(l.value.low) >= needed) return true;
        Settle(l);
        return static_cast<long double>(l.value.low) >= needed;
    }

    // L(pbeta) of the current combination with first sample n.
    Known PbetaAt(std::int32_t n) {
        k_.n = n;
        ws_.Checkpoint();
        ws_.Report(k_.n / size_bound_);
        return At(n, P_.pbeta, d_beta_);
    }

    DoublePlan PlanOfSize(std::int32_t n) const { return {n, SecondSample(faktor_, n), k_.c1, k_.c2, k_.c3}; }

    Known At(std::int32_t n, double p, std::int32_t D) {
        const DoublePlan plan = PlanOfSize(n);
        if (!stepwise_ && DoublePlanEvaluable(N_, plan) && WorthEnclosing(plan)) {
            const OCEnclosure e = TermsAt(plan, D).OC(plan.c1);
            if (e.enclosed) return {n, p, e.value};
        }
        const double v = DoubleOC(ws_, N_, plan, p);
        return {n, p, {v, v, true}};
    }

    // The terms of the OC at (n, D) for the current c2, shared by every c1
    // and moved on as c3 grows.
    const DoubleTerms& TermsAt(const DoublePlan& plan, std::int32_t D) {
        if (terms_c2_ != k_.c2) {
            terms_.clear();
            terms_c2_ = k_.c2;
        }
        const auto key = std::make_pair(plan.n1, D);
        auto it = terms_.find(key);
        if (it == terms_.end()) {
            it = terms_.emplace(key, DoubleTerms(N_, plan, D, false)).first;
        } else {
            it->second.ExtendTo(plan.c3);
        }
        return it->second;
    }

    void Settle(Known& l) {
        if (l.value.exact) return;
        const double v = DoubleOC(ws_, N_, PlanOfSize(l.n), l.p);
        l.value = {v, v, true};
    }

    bool AtOrAboveBeta(Known& l) {
        if (l.value.low >= P_.beta) return true;
        if (l.value.high < P_.beta) return false;
        Settle(l);
        return l.value.low >= P_.beta;
    }

    bool MeetsProducer(Known& l) {
        if (static_cast<long double>(l.value.low) >= producer_min_) return true;
        if (static_cast<long double>(l.value.high) < producer_min_) return false;
        Settle(l);
        return static_cast<long double>(l.value.low) >= producer_min_;
    }

    // The value as the file prints it: any value of the enclosure prints the
    // same digits when both of its ends do.
    std::string Text(Known& l) {
        if (!l.value.exact) {
            std::string low = SixDecimalField(l.value.low);
            if (low == SixDecimalField(l.value.high)) return low;
            Settle(l);
        }
        return SixDecimalField(l.value.low);
    }

    // Once the start size makes n1 + n2 reach the lot, DoubleOC rejects every
    // later plan: nothing can be accepted, change m or be recorded any more.
    bool NothingLeftToAccept() const { return static_cast<std::int64_t>(m_) * (faktor_ + 1) >= N_ && !Found(); }
    // No later combination can start below the best size.
    bool BestReachesStart() const { return m_ == best_n_; }

    Workspace& ws_;
    const DoubleSearchDesign& P_;
    const DoubleSearchTrace& trace_;
    const bool stepwise_;
    const std::int32_t N_, faktor_;
    std::int32_t m_ = 1;
    std::int32_t best_n_;
    const long double producer_min_;
    const double size_bound_;
    const std::int32_t d_alpha_, d_beta_;  // nonconforming items at the two points
    DoubleCombination k_;
    DoubleCombination best_;
    std::map<std::pair<std::int32_t, std::int32_t>, DoubleTerms> terms_;  // by first sample size and D
    std::int32_t terms_c2_ = -1;
    std::int32_t successes_ = 0;
};

}  // namespace

DoubleSearchResult WalkDoublePlans(Workspace& ws, const DoubleSearchDesign& d, const DoubleSearchTrace& trace) {
    DoubleSearch search(ws, d, trace, false);
    search.Run();
    return search.Result();
}

DoubleSearchResult WalkDoublePlansStepwise(Workspace& ws, const DoubleSearchDesign& d,
                                           const DoubleSearchTrace& trace) {
    DoubleSearch search(ws, d, trace, true);
    search.Run();
    return search.Result();
}

}  // namespace stp
