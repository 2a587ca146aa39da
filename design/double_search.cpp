#include "design/double_search.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <utility>
#include <vector>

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

namespace {

void AppendInteger(std::string& text, std::int64_t value) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// PlanCounts, appended: the trace writes one line per size evaluated, and
// a line built in one buffer takes no allocation.
void AppendPlanCounts(std::string& text, const DoubleCombination& k) {
    text += "c1=";
    AppendInteger(text, k.c1);
    text += "  c2=";
    AppendInteger(text, k.c2);
    text += "  c3=";
    AppendInteger(text, k.c3);
    text += "  n=";
    AppendInteger(text, k.n);
}

}  // namespace

std::string PlanCounts(const DoubleCombination& k) {
    std::string text;
    AppendPlanCounts(text, k);
    return text;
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
            if (!C3Pass()) break;
            if (k_.c2 == N_ || BestReachesStart()) break;
        }
        // The size the walk ended with is reported.
        if (!chain_known_) SmallestSampleAfterGap();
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
        known_above_.clear();
        sizes_.clear();
        not_failing_.clear();
        above_at_best_from_ = std::numeric_limits<std::int32_t>::max();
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
        chain_known_ = true;
        rest_failed_ = 0;
        for (k_.c1 = 0;; ++k_.c1) {
            Examine();
            if (NothingLeftToAccept()) return false;
            if (k_.c1 == LastC1() || BestReachesStart()) return true;
            if (CountRestAtBest()) return true;
            if (PassOverFailing() && k_.c1 == LastC1()) return true;
        }
    }

    // The last c1 of the current c3: (c1 + 1)·(faktor + 1) reaches c3, or
    // c1 + 1 reaches c2.
    std::int32_t LastC1() const {
        const std::int64_t by_c3 = (static_cast<std::int64_t>(k_.c3) + faktor_) / (faktor_ + 1) - 1;
        return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(k_.c2 - 1, by_c3)));
    }

    // One combination: its smallest sample, the producer's point, the record.
    void Examine() {
        ws_.Checkpoint();  // combinations decided without evaluating a size come in long runs
        BoundKeptTerms();
        if (ws_.control && (examined_++ & 1023) == 0)
            ws_.control->SetStatus("Suche: c1 = " + PlainInteger(k_.c1) + ", c2 = " + PlainInteger(k_.c2) +
                                   ", c3 = " + PlainInteger(k_.c3) + ", n = " + PlainInteger(k_.n));
        if (FailsProducerFromStart() || RestFailsProducer()) return;
        Known l_beta = chain_known_ ? SmallestSample() : SmallestSampleAfterGap();
        if (k_.c1 == 0 && k_.c3 == k_.c2) m_ = k_.n;
        // Without a line to write, L(palpha) is needed only below beta.
        if (!trace_.brief && AtOrAboveBeta(l_beta)) return;
        Known l_alpha = At(k_.n, P_.palpha, d_alpha_);
        if (trace_.brief) {
            // L(pbeta) settled before L(palpha), as the run always has
            const std::string beta_text = Text(l_beta);
            const std::string alpha_text = Text(l_alpha);
            std::string& line = StartLine();
            line += "  L(palpha)=";
            line += alpha_text;
            line += "  L(pbeta)=";
            line += beta_text;
            line += "  m=";
            AppendInteger(line, m_);
            trace_.write(line);
        }
        if (MeetsProducer(l_alpha) && !AtOrAboveBeta(l_beta)) {
            ++successes_;
            if (k_.n < best_n_) {
                if (trace_.brief) trace_.write("****");
                best_ = k_;
                best_n_ = k_.n;
            }
        }
    }

    // Without a trace line to write, a combination whose L(palpha) lies
    // below 1 - alpha already at its start size cannot meet the producer's
    // point at any larger size (the OC falls as the samples grow), so it is
    // no success whatever its smallest size. That size is then needed only
    // as the start of the next c1, and the chain of sizes is followed up
    // only when a later combination needs its start (SmallestSampleAfterGap).
    // From the start of a combination whose own size is not known, every
    // later size of the chain is at least as large.
    bool FailsProducerFromStart() {
        if (trace_.brief || stepwise_ || (k_.c1 == 0 && k_.c3 == k_.c2)) return false;
        const std::int32_t start = chain_known_ ? k_.n : chain_start_;
        // Not clear below from this start at a smaller c3: the OC rises
        // with c3, so that is not worth asking again. A guess only.
        const auto c1 = static_cast<std::size_t>(k_.c1);
        if (c1 < not_failing_.size() && start <= not_failing_[c1]) return false;
        if (!FailsProducerAt(k_.c1, start)) {
            if (not_failing_.size() <= c1) not_failing_.resize(c1 + 1, 0);
            not_failing_[c1] = std::max(not_failing_[c1], start);
            return false;
        }
        if (chain_known_) {
            chain_known_ = false;
            chain_c1_ = k_.c1;
            chain_start_ = k_.n;
        }
        return true;
    }

    // Without a trace line to write: whether no combination of this c3 from
    // the current c1 on can be a success, asked where a c1 needs its size.
    // Their sizes are at least that of the current c1, which lies beyond its
    // start and beyond every size known to be at or above beta for it.
    // Where the last c1's L(palpha) lies clearly below 1 - alpha at such a
    // size, so does every one's at its own size: the OC rises with c1 and
    // falls as the samples grow. Then the rest of the c3 is passed over.
    bool RestFailsProducer() {
        if (trace_.brief || stepwise_ || !Found() || k_.c2 == N_ || (k_.c1 == 0 && k_.c3 == k_.c2)) return false;
        const std::int32_t start = chain_known_ ? k_.n : chain_start_;
        const std::int32_t last = LastC1();
        // First from the size known from the smaller c3, whose terms serve
        // them all, then from the one before the expected size, where the
        // search for this c1's size would look first. From no larger size
        // than one that failed before in this c3 (a guess only).
        const std::int32_t from = std::max(start, KnownAbove() + 1);
        if (from <= rest_failed_) return false;
        if (from < best_n_ && FailsProducerAt(last, from)) return PassOverRest(from);
        rest_failed_ = from;
        const std::int32_t guess = ExpectedSize();
        if (guess - 1 <= from || guess - 1 >= best_n_ - 1) return false;
        const std::int32_t n = k_.n;
        Known l = PbetaAt(guess - 1);  // kept in the terms for the search that follows
        k_.n = n;
        if (!AtOrAboveBeta(l) || !ClearOfBeta(l)) return false;
        KeepKnownAbove(l);
        if (FailsProducerAt(last, guess)) return PassOverRest(guess);
        rest_failed_ = guess;
        return false;
    }

    // The walk goes on after the last c1 of this c3.
    bool PassOverRest(std::int32_t from) {
        k_.c1 = LastC1();
        k_.n = from;
        chain_known_ = true;
        return true;
    }

    // Whether combination c1 of the current c2 and c3 is clear below
    // 1 - alpha at first sample size `start`, by the margin of every size up
    // to the best one. Then so is every smaller c1, whose OC is at most as
    // large in truth.
    bool FailsProducerAt(std::int32_t c1, std::int32_t start) {
        const DoublePlan plan = PlanWith(start, c1);
        if (!DoublePlanEvaluable(N_, plan) || !WorthEnclosing(plan)) return false;
        const OCEnclosure e = TermsAt(plan, d_alpha_).OC(c1);
        if (!e.enclosed) return false;
        // The largest size the walk can reach: the margin of every size up to it.
        const long double rel = RoundingMargin(Steps(best_n_));
        return static_cast<long double>(e.value.high) * (1.0L + rel) / (1.0L - rel) < producer_min_;
    }

    // After a combination passed over from the chain's start, the later c1
    // of this c3 that fail the producer's point from that start too are
    // passed over at once: the largest such c1 found by bisection, and with
    // it every c1 before it. Returns whether the walk moved on.
    bool PassOverFailing() {
        if (chain_known_ || trace_.brief || stepwise_) return false;
        std::int32_t fails = k_.c1, last = LastC1() + 1;  // fails there; not known from `last` on
        while (last - fails > 1) {
            const std::int32_t mid = fails + (last - fails) / 2;
            (FailsProducerAt(mid, chain_start_) ? fails : last) = mid;
        }
        if (fails == k_.c1) return false;
        k_.c1 = fails;
        return true;
    }

    // Once a combination's size is the best size, every later c1 of this c3
    // starts there and stays there (the walk never goes past the best
    // size): without a trace line to write, each of them is a success
    // exactly when its L(pbeta) at that size is below beta and its
    // L(palpha) reaches 1 - alpha. Both rise with c1, so each is decided
    // for the whole range by bisection on enclosures and computed only
    // where an enclosure lies within the rounding band. Returns false,
    // leaving the walk to go on one c1 after the other, where the values
    // are not all enclosed.
    bool CountRestAtBest() {
        if (trace_.brief || stepwise_ || !Found()) return false;
        const std::int32_t n = chain_known_ ? k_.n : chain_start_;
        if (n < best_n_) return false;
        const std::int32_t lo = k_.c1 + 1, hi = LastC1();
        if (lo < above_at_best_from_ || n > best_n_) {
            const DoublePlan last = PlanWith(n, hi);
            if (!DoublePlanEvaluable(N_, last) || !WorthEnclosing(last)) return false;
            DoubleTerms& beta_terms = TermsAt(last, d_beta_);
            if (!beta_terms.OC(lo).enclosed) return false;
            const std::vector<char> above = RisesTo(beta_terms, n, P_.pbeta, P_.beta, lo, hi);
            // L(palpha) matters only up to the last c1 below beta.
            const auto below = static_cast<std::int32_t>(above.rend() - std::find(above.rbegin(), above.rend(), 0));
            if (below > 0) {
                DoubleTerms& alpha_terms = TermsAt(last, d_alpha_);
                if (!alpha_terms.OC(lo).enclosed) return false;
                const std::vector<char> meets = RisesTo(alpha_terms, n, P_.palpha, producer_min_, lo, lo + below - 1);
                for (std::size_t i = 0; i < meets.size(); ++i)
                    if (meets[i] && !above[i]) ++successes_;
            } else if (n == best_n_ && ClearlyAboveForThisC2(beta_terms.OC(lo).value, n)) {
                above_at_best_from_ = lo;
            }
        }
        k_.c1 = hi;
        k_.n = n;
        chain_known_ = true;
        return true;
    }

    // Whether a value of L(pbeta) at first size n lies so far above beta
    // that the computed value of every later c3 of this c2, whose OC is at
    // least as large in truth, is at or above beta too.
    bool ClearlyAboveForThisC2(const Enclosure& e, std::int32_t n) const {
        const std::int64_t largest_c3 = static_cast<std::int64_t>(faktor_ + 1) * k_.c2 + faktor_;
        const long double rel =
            RoundingMargin(static_cast<std::int64_t>(n) + SecondSample(faktor_, n) + 4 * largest_c3 + 64);
        const long double needed = (static_cast<long double>(P_.beta) + 2.0e-290L) * (1.0L + rel) / (1.0L - rel);
        return static_cast<long double>(e.low) >= needed;
    }

    // For c1 = lo … hi at first size n, whether the computed OC at p is at
    // least `threshold`, for an OC that rises with c1 in truth and is
    // enclosed for each of these c1: a value clear of the threshold by the
    // rounding margin decides every c1 below it (when under) or above it
    // (when over); the rest are decided one by one.
    std::vector<char> RisesTo(DoubleTerms& terms, std::int32_t n, double p, long double threshold,
                              std::int32_t lo, std::int32_t hi) {
        const long double rel = RoundingMargin(Steps(n));
        std::int32_t under = lo - 1, over = hi + 1;  // every c1 up to `under` is below, from `over` on at or above
        while (over - under > 1) {
            const std::int32_t mid = under + (over - under) / 2;
            const Enclosure e = terms.OC(mid).value;
            if (static_cast<long double>(e.high) * (1.0L + rel) / (1.0L - rel) + 2.0e-290L < threshold) {
                under = mid;
            } else if ((static_cast<long double>(e.low) - 2.0e-290L) * (1.0L - rel) / (1.0L + rel) >= threshold) {
                over = mid;
            } else {
                break;
            }
        }
        std::vector<char> out(static_cast<std::size_t>(hi - lo + 1), 0);
        for (std::int32_t c1 = lo; c1 <= hi; ++c1) {
            char& at = out[static_cast<std::size_t>(c1 - lo)];
            if (c1 <= under || c1 >= over) {
                at = c1 >= over;
                continue;
            }
            const Enclosure e = terms.OC(c1).value;
            if (static_cast<long double>(e.low) >= threshold) {
                at = 1;
            } else if (static_cast<long double>(e.high) >= threshold) {
                at = static_cast<long double>(DoubleOC(ws_, N_, PlanWith(n, c1), p)) >= threshold;
            }
        }
        return out;
    }

    // SmallestSample of the current combination after combinations whose
    // sizes were passed over, searched from the start of the first of them.
    // The OC rises with c1: where the size T found has an L(pbeta) so far
    // below beta that every combination passed over is below beta at T too,
    // each of their sizes is at most T, and as the sizes before T are above
    // beta for the current combination, T is its size in the walk as well.
    // Where the search reaches the best size, the walk's value differs only
    // for a combination that starts at the best size itself, and only a
    // success there would show it, which is ruled out first. Otherwise the
    // sizes passed over are found one after the other.
    Known SmallestSampleAfterGap() {
        k_.n = chain_start_;
        Known l_beta = SmallestSample();
        const bool settled = k_.n < best_n_ ? ClearlyBelowBeta(l_beta)
                                            : chain_start_ >= best_n_ || NoSuccessAtBest();
        if (!settled) {
            const std::int32_t current = k_.c1;
            k_.n = chain_start_;
            for (k_.c1 = chain_c1_; k_.c1 < current; ++k_.c1) SmallestSample();
            k_.c1 = current;
            l_beta = SmallestSample();
        }
        chain_known_ = true;
        return l_beta;
    }

    // Whether L(pbeta) at l.n lies so far below beta that the computed
    // value of every smaller c1 at that size, which is at most as large in
    // truth, is below beta too.
    bool ClearlyBelowBeta(Known& l) {
        const long double rel = RoundingMargin(Steps(l.n));
        const long double limit = static_cast<long double>(P_.beta) * (1.0L - rel) / (1.0L + rel) - 2.0e-290L;
        return !AtLeast(l, limit);
    }

    // At the best size itself, the current combination is no success:
    // L(pbeta) is not below beta there, or L(palpha) not above 1 - alpha.
    bool NoSuccessAtBest() {
        Known l_beta = At(best_n_, P_.pbeta, d_beta_);
        if (AtOrAboveBeta(l_beta)) return true;
        Known l_alpha = At(best_n_, P_.palpha, d_alpha_);
        return !MeetsProducer(l_alpha);
    }

    // The longest chain of rounded steps of the measures for a plan of
    // first sample size n with the current acceptance numbers.
    std::int64_t Steps(std::int32_t n) const {
        return static_cast<std::int64_t>(n) + SecondSample(faktor_, n) + 4 * static_cast<std::int64_t>(k_.c3) + 64;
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
        const std::int32_t known_above = KnownAbove();
        if (!trace_.brief && known_above >= start && start < best_n_) return FromKnownAbove(known_above);
        Known first = PbetaAt(start);
        if (trace_.brief) WriteValue(first);
        if (!AtOrAboveBeta(first) || start >= best_n_) return first;
        if (trace_.full || stepwise_) return Stepwise(start, first, trace_.full);
        // the first size's line is written: the search goes on from the sizes known
        if (known_above > start) return FromKnownAbove(known_above);
        return Gallop(first, false);
    }

    // The search from known_above, the largest size known to be at or above
    // beta, whose value is not computed.
    Known FromKnownAbove(std::int32_t known_above) {
        // Every size up to known_above is at or above beta, the start size
        // too; the enclosure [beta, 2] says no more than that.
        const Known certified{known_above, P_.pbeta, {P_.beta, 2.0, false}};
        if (known_above < best_n_ - 1) return Gallop(certified, true);
        k_.n = best_n_;
        return {best_n_ - 1, P_.pbeta, certified.value};
    }

    // Whether sizes are searched by galloping, with the sizes known from
    // earlier combinations as guides: not where every size is a line of the
    // file, nor in the stepwise walk.
    bool Guided() const { return !trace_.full && !stepwise_; }

    // The largest size up to which the current combination's L(pbeta) is
    // known to be computed at or above beta from an earlier combination of
    // this c2 with a c1 and a c3 no larger, whose OC is at most as large in
    // truth (0 if none).
    std::int32_t KnownAbove() const {
        if (!Guided() || known_above_.empty()) return 0;
        return known_above_[std::min(static_cast<std::size_t>(k_.c1), known_above_.size() - 1)];
    }

    // Keeps l.n as known to be above beta for the later c3 of this c2 with
    // the same or a larger c1 where its value is clear of beta by the margin
    // of the largest such c3.
    void KeepKnownAbove(const Known& l) {
        if (!Guided() || !ClearlyAboveForThisC2(l.value, l.n)) return;
        // so for every larger c1 too: the entries never fall with c1
        const auto c1 = static_cast<std::size_t>(k_.c1);
        if (known_above_.size() <= c1) known_above_.resize(c1 + 1, known_above_.empty() ? 0 : known_above_.back());
        for (std::size_t i = c1; i < known_above_.size() && known_above_[i] < l.n; ++i) known_above_[i] = l.n;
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
            if (write_each) WriteValue(l_beta);
        }
        return l_beta;
    }

    // Sizes 1, 2, 4, … after l_start.n below the best size until one falls
    // below beta, then bisection down to the first such size. Where a size is
    // expected (ExpectedSize), the size before it is evaluated first, and
    // when that is below beta already, the sizes 1, 2, 4, … before it.
    // `certified`: every size up to l_start.n is known to be at or above
    // beta (KnownAbove), and the start size's value is not computed.
    Known Gallop(const Known& l_start, bool certified) {
        Known above = l_start;  // L(pbeta) at least beta
        Known below{best_n_, P_.pbeta, {}};  // L(pbeta) below beta, or the best size
        // Where the smallest size is expected, the size before it first.
        const std::int32_t guess = ExpectedSize();
        if (guess - 1 > above.n && guess - 1 < best_n_ - 1) {
            Known l = PbetaAt(guess - 1);
            (AtOrAboveBeta(l) ? above : below) = l;
            // Below already: the sizes just before it first.
            for (std::int64_t step = 1; below.n < best_n_ && below.n - above.n > 1; step *= 2) {
                const auto next = static_cast<std::int32_t>(std::max<std::int64_t>(below.n - step, above.n + 1));
                Known m = PbetaAt(next);
                if (AtOrAboveBeta(m)) {
                    above = m;
                    break;
                }
                below = m;
            }
        }
        for (std::int64_t step = 1; below.n == best_n_; step *= 2) {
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
        if (!(certified && above.n == l_start.n)) {
            if (ClearOfBeta(above)) {
                KeepKnownAbove(above);
            } else {
                // The last size above beta lies within the rounding band, so
                // it does not settle the sizes before it: they are evaluated
                // one after the other downwards, down to the first whose value
                // is clear of the band (every size before that one is then at
                // or above beta too) or to the start, whose value is known.
                // The first of them below beta, if any, is the smallest size.
                for (std::int32_t n = above.n - 1; n > l_start.n; --n) {
                    Known l = PbetaAt(n);
                    if (!AtOrAboveBeta(l)) {
                        below = l;
                    } else if (ClearOfBeta(l)) {
                        KeepKnownAbove(l);
                        break;
                    }
                }
            }
        }
        k_.n = below.n;
        if (below.n < best_n_) KeepSize(below.n);
        // Reaching the best size, the walk ends with the value of the size before it.
        return below.n == best_n_ ? above : below;
    }

    // The smallest size the current c1 is expected to have, from its sizes
    // at the last two smaller c3 of this c2 where it was found, by their
    // growth per c3, or else from those of the nearest smaller c1 with sizes
    // found (0 if none). A guess only: it saves evaluations where it is
    // right.
    std::int32_t ExpectedSize() const {
        if (!Guided() || sizes_.empty()) return 0;
        auto c1 = std::min(static_cast<std::size_t>(k_.c1), sizes_.size() - 1);
        while (c1 > 0 && sizes_[c1].last == 0) --c1;
        const FoundSizes& f = sizes_[c1];
        if (f.last == 0) return 0;
        const std::int64_t per_c3 = f.before == 0 ? 1 : std::max(1, (f.last - f.before) / (f.last_c3 - f.before_c3));
        const std::int64_t guess = f.last + std::max<std::int64_t>(1, per_c3 * (k_.c3 - f.last_c3));
        return static_cast<std::int32_t>(std::min<std::int64_t>(guess, best_n_));
    }

    void KeepSize(std::int32_t n) {
        if (!Guided()) return;
        const auto c1 = static_cast<std::size_t>(k_.c1);
        if (sizes_.size() <= c1) sizes_.resize(c1 + 1);
        FoundSizes& f = sizes_[c1];
        if (f.last_c3 == k_.c3) {
            f.last = n;
        } else {
            f = {n, k_.c3, f.last, f.last_c3};
        }
    }

    // Whether L(pbeta) at size l.n lies so far above beta that the values
    // of all smaller sizes, which are at least as large in truth, are
    // computed at or above beta too. The margin is the relative rounding
    // bound of the measures for this plan, taken twice.
    bool ClearOfBeta(Known& l) {
        const long double rel = RoundingMargin(Steps(l.n));
        const long double needed = (static_cast<long double>(P_.beta) + 2.0e-290L) * (1.0L + rel) / (1.0L - rel);
        return AtLeast(l, needed);
    }

    // L(pbeta) of the current combination with first sample n.
    Known PbetaAt(std::int32_t n) {
        k_.n = n;
        ws_.Checkpoint();
        ws_.Report(k_.n / size_bound_);
        return At(n, P_.pbeta, d_beta_);
    }

    DoublePlan PlanOfSize(std::int32_t n) const { return PlanWith(n, k_.c1); }
    DoublePlan PlanWith(std::int32_t n, std::int32_t c1) const {
        return {n, SecondSample(faktor_, n), c1, k_.c2, k_.c3};
    }

    Known At(std::int32_t n, double p, std::int32_t D) {
        const DoublePlan plan = PlanOfSize(n);
        if (!stepwise_ && DoublePlanEvaluable(N_, plan) && WorthEnclosing(plan)) {
            const OCEnclosure e = TermsAt(plan, D).OC(plan.c1);
            if (e.enclosed) return {n, p, e.value};
        }
        const double v = DoubleOC(ws_, N_, plan, p);
        return {n, p, {v, v, true}};
    }

    // At most kKeptTerms sets of terms are kept: beyond that, the half that
    // was asked for least recently gives its storage to new terms. At print
    // level 2 every combination searches its own sizes, and most of the
    // sizes tried on the way are not asked for again. Called between
    // combinations, where no terms are in use.
    void BoundKeptTerms() {
        if (terms_.size() <= kKeptTerms) return;
        std::vector<std::uint64_t> asked;
        asked.reserve(terms_.size());
        for (const auto& entry : terms_) asked.push_back(entry.second.asked);
        const auto middle = asked.begin() + static_cast<std::ptrdiff_t>(asked.size() / 2);
        std::nth_element(asked.begin(), middle, asked.end());
        const std::uint64_t keep_from = *middle;
        SpareTerms([keep_from](const KeptTerms& kept) { return kept.asked < keep_from; });
    }

    // The kept terms for which `drop` holds give their storage to the spare
    // ones, with the map's node that holds them.
    template <typename Drop>
    void SpareTerms(Drop drop) {
        for (auto it = terms_.begin(); it != terms_.end();) {
            const auto next = std::next(it);
            if (drop(it->second)) spare_terms_.push_back(terms_.extract(it));
            it = next;
        }
    }

    // The terms of the OC at (n, D) for the current c2, shared by every c1
    // and moved on as c3 grows. Those of the c2 before are kept: the next c2
    // comes back to many of their sizes, and their first sample's terms
    // serve it. Older ones give their storage to new terms.
    DoubleTerms& TermsAt(const DoublePlan& plan, std::int32_t D) {
        if (terms_c2_ != k_.c2) {
            SpareTerms([this](const KeptTerms& kept) { return kept.c2 < terms_c2_; });
            terms_c2_ = k_.c2;
        }
        const auto key = std::make_pair(D, plan.n1);
        auto it = terms_.lower_bound(key);
        if (it == terms_.end() || it->first != key) {
            const DoubleTerms* near = NearestTerms(it, key);
            if (spare_terms_.empty()) {
                it = terms_.emplace_hint(it, key, KeptTerms{DoubleTerms(N_, plan, D, false, near), k_.c2});
            } else {
                auto node = std::move(spare_terms_.back());
                spare_terms_.pop_back();
                node.key() = key;
                node.mapped().c2 = k_.c2;
                it = terms_.insert(it, std::move(node));
                it->second.terms.Form(N_, plan, D, false, near);
            }
        } else if (it->second.c2 != k_.c2) {
            it->second.terms.Form(N_, plan, D, false);
            it->second.c2 = k_.c2;
        } else {
            it->second.terms.ExtendTo(plan.c3);
        }
        it->second.asked = ++asks_;
        return it->second.terms;
    }

    // The kept terms of the same D whose first sample size lies next to
    // key's on either side, the nearer one; `after` is the first kept set
    // beyond key.
    template <typename Iterator>
    const DoubleTerms* NearestTerms(Iterator after, std::pair<std::int32_t, std::int32_t> key) const {
        const DoubleTerms* near = nullptr;
        std::int64_t distance = std::numeric_limits<std::int64_t>::max();
        if (after != terms_.end() && after->first.first == key.first) {
            near = &after->second.terms;
            distance = static_cast<std::int64_t>(after->first.second) - key.second;
        }
        if (after != terms_.begin()) {
            const auto before = std::prev(after);
            if (before->first.first == key.first &&
                key.second - static_cast<std::int64_t>(before->first.second) < distance)
                near = &before->second.terms;
        }
        return near;
    }

    void Settle(Known& l) {
        if (l.value.exact) return;
        const double v = DoubleOC(ws_, N_, PlanOfSize(l.n), l.p);
        l.value = {v, v, true};
    }

    // Whether the value is at least `threshold`: from the enclosure, else
    // from the narrower one, else computed.
    bool AtLeast(Known& l, long double threshold) {
        for (int pass = 0;; ++pass) {
            if (static_cast<long double>(l.value.low) >= threshold) return true;
            if (static_cast<long double>(l.value.high) < threshold || l.value.exact) return false;
            (pass == 0 ? Narrow(l) : Settle(l));
        }
    }

    bool AtOrAboveBeta(Known& l) { return AtLeast(l, P_.beta); }
    bool MeetsProducer(Known& l) { return AtLeast(l, producer_min_); }

    // The value as the file prints it: any value of the enclosure prints the
    // same digits when both of its ends do.
    std::string Text(Known& l) {
        if (!l.value.exact && !SameSixDecimalField(l.value.low, l.value.high)) Narrow(l);
        if (!l.value.exact && !SameSixDecimalField(l.value.low, l.value.high)) Settle(l);
        return SixDecimalField(l.value.low);
    }

    // An enclosed value whose ends print differently: the narrower enclosure
    // from the start values of this plan's computation, where it has one.
    void Narrow(Known& l) {
        const DoublePlan plan = PlanOfSize(l.n);
        if (l.value.exact || stepwise_ || !DoublePlanEvaluable(N_, plan) || !WorthEnclosing(plan)) return;
        const OCEnclosure e = TermsAt(plan, DefectCount(N_, l.p)).NarrowOC(plan.c1);
        if (!e.enclosed) return;
        l.value.low = std::max(l.value.low, e.value.low);
        l.value.high = std::min(l.value.high, e.value.high);
    }

    // The line buffer, holding the current combination's counts.
    std::string& StartLine() {
        line_.clear();
        AppendPlanCounts(line_, k_);
        return line_;
    }

    // The line of a size evaluated: the combination and L(pbeta).
    void WriteValue(Known& l_beta) {
        const std::string text = Text(l_beta);
        std::string& line = StartLine();
        line += "  L(pbeta)=";
        line += text;
        trace_.write(line);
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
    struct KeptTerms {
        DoubleTerms terms;
        std::int32_t c2;          // the c2 they were formed for
        std::uint64_t asked = 0;  // the last ask (asks_)
    };
    std::uint64_t asks_ = 0;  // of TermsAt
    static constexpr std::size_t kKeptTerms = 2048;
    std::map<std::pair<std::int32_t, std::int32_t>, KeptTerms> terms_;  // by D and first sample size
    std::int32_t terms_c2_ = -1;
    std::vector<decltype(terms_)::node_type> spare_terms_;
    // Whether k_.n holds the smallest size of the combination before; if
    // not, the chain goes on from chain_start_, the start of chain_c1_.
    bool chain_known_ = true;
    std::int32_t chain_c1_ = 0, chain_start_ = 0;
    std::int32_t successes_ = 0;
    std::uint32_t examined_ = 0;  // combinations, for the status text
    // Without a trace line to write: every c1 from this one on is known to be
    // at or above beta at the best size for the current and later c3 of
    // this c2 (the OC rises with c1 and c3 and falls as the samples grow).
    std::int32_t above_at_best_from_ = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> not_failing_;  // by c1, for the current c2: the largest start not clear below
    std::vector<std::int32_t> known_above_;  // by c1, for the current c2 (KnownAbove); the last serves every larger c1
    // The last two sizes found for a c1 in the current c2, with their c3.
    struct FoundSizes {
        std::int32_t last = 0, last_c3 = 0, before = 0, before_c3 = 0;
    };
    std::vector<FoundSizes> sizes_;  // by c1, for the current c2
    std::int32_t rest_failed_ = 0;  // the largest size RestFailsProducer failed from in the current c3
    std::string line_;  // the trace line being built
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
