#include "design/double_search.h"

#include <algorithm>
#include <limits>

#include "design/number_texts.h"
#include "stats/bounds.h"
#include "stats/double_plan.h"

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
          producer_min_(1.0L - d.alpha), size_bound_(static_cast<double>(d.N) / (d.faktor + 1)) {}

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
        const double l_beta = SmallestSample();
        if (k_.c1 == 0 && k_.c3 == k_.c2) m_ = k_.n;
        const double l_alpha = OC(P_.palpha);
        if (trace_.brief)
            trace_.write(PlanCounts(k_) + "  L(palpha)=" + SixDecimalField(l_alpha) +
                                "  L(pbeta)=" + SixDecimalField(l_beta) + "  m=" + PlainInteger(m_));
        if (static_cast<long double>(l_alpha) >= producer_min_ && l_beta < P_.beta) {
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
    double SmallestSample() {
        const std::int32_t start = k_.n;
        const double first = PbetaAt(start);
        if (trace_.brief) trace_.write(PlanCounts(k_) + "  L(pbeta)=" + SixDecimalField(first));
        if (!(first >= P_.beta) || start >= best_n_) return first;
        if (trace_.full || stepwise_) return Stepwise(start, first, trace_.full);
        return Gallop(start, first);
    }

    // The walk one size after the other from `from`, whose L(pbeta) is
    // l_from (at least beta, from below the best size).
    double Stepwise(std::int32_t from, double l_from, bool write_each) {
        k_.n = from;
        double l_beta = l_from;
        while (l_beta >= P_.beta && k_.n < best_n_) {
            ++k_.n;
            if (k_.n == best_n_) break;
            l_beta = PbetaAt(k_.n);
            if (write_each) trace_.write(PlanCounts(k_) + "  L(pbeta)=" + SixDecimalField(l_beta));
        }
        return l_beta;
    }

    // Sizes start + 1, + 2, + 4, … below the best size until one falls below
    // beta, then bisection down to the first such size.
    double Gallop(std::int32_t start, double l_start) {
        std::int32_t above = start;  // L(pbeta) at least beta
        double l_above = l_start;
        std::int32_t below = best_n_;  // L(pbeta) below beta, or the best size
        double l_below = 0.0;
        for (std::int64_t step = 1;; step *= 2) {
            const auto next = static_cast<std::int32_t>(std::min<std::int64_t>(above + step, best_n_ - 1));
            if (next <= above) break;
            const double l = PbetaAt(next);
            if (!(l >= P_.beta)) {
                below = next;
                l_below = l;
                break;
            }
            above = next;
            l_above = l;
        }
        while (below < best_n_ && below - above > 1) {
            const std::int32_t mid = above + (below - above) / 2;
            const double l = PbetaAt(mid);
            if (l >= P_.beta) {
                above = mid;
                l_above = l;
            } else {
                below = mid;
                l_below = l;
            }
        }
        if (!ClearOfBeta(above, l_above)) return Stepwise(start, l_start, false);
        k_.n = below;
        // Reaching the best size, the walk ends with the value of the size before it.
        return below == best_n_ ? l_above : l_below;
    }

    // Whether L(pbeta) = l at size n lies so far above beta that the values
    // of all smaller sizes, which are at least as large in truth, are
    // computed at or above beta too. The margin is the relative rounding
    // bound of the AOQL walk for this plan, taken twice.
    bool ClearOfBeta(std::int32_t n, double l) const {
        const std::int64_t steps =
            static_cast<std::int64_t>(n) + SecondSample(faktor_, n) + 4 * static_cast<std::int64_t>(k_.c3) + 64;
        const long double rel = RoundingMargin(steps);
        const long double needed = (static_cast<long double>(P_.beta) + 2.0e-290L) * (1.0L + rel) / (1.0L - rel);
        return static_cast<long double>(l) >= needed;
    }

    // L(pbeta) of the current combination with first sample n.
    double PbetaAt(std::int32_t n) {
        k_.n = n;
        ws_.Checkpoint();
        ws_.Report(k_.n / size_bound_);
        return OC(P_.pbeta);
    }

    double OC(double p) {
        return DoubleOC(ws_, N_, {k_.n, SecondSample(faktor_, k_.n), k_.c1, k_.c2, k_.c3}, p);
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
    DoubleCombination k_;
    DoubleCombination best_;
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
