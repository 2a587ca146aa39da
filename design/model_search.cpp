#include "design/model_search.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "design/number_texts.h"
#include "stats/process_plan.h"
#include "stats/process_terms.h"

namespace stp {

namespace {

using LD = long double;

// The smallest x in [lo, hi) with pred(x), or hi when there is none; pred
// is false up to some x and true from there on. The search starts at the
// expected x and gallops away from it in both directions, so a good guess
// costs two evaluations.
std::int64_t FirstTrue(std::int64_t lo, std::int64_t hi, std::int64_t guess,
                       const std::function<bool(std::int64_t)>& pred) {
    if (lo >= hi) return hi;
    std::int64_t no = lo - 1;  // pred false (lo - 1 stands for "none known")
    std::int64_t yes = hi;     // pred true, or hi
    const std::int64_t start = std::clamp(guess - 1, lo, hi - 1);
    if (pred(start)) {
        yes = start;
        for (std::int64_t step = 1; yes - 1 > no; step *= 2) {
            const std::int64_t x = std::max(yes - step, no + 1);
            if (!pred(x)) {
                no = x;
                break;
            }
            yes = x;
        }
    } else {
        no = start;
        for (std::int64_t step = 1; no + 1 < yes; step *= 2) {
            const std::int64_t x = std::min(no + step, yes - 1);
            if (pred(x)) {
                yes = x;
                break;
            }
            no = x;
        }
    }
    while (yes - no > 1) {
        const std::int64_t mid = no + (yes - no) / 2;
        if (pred(mid)) {
            yes = mid;
        } else {
            no = mid;
        }
    }
    return yes;
}

void Progress(Workspace& ws, double fraction, const std::string& status, std::int64_t step) {
    ws.Checkpoint();
    ws.Report(fraction);
    if (ws.control && (step & 63) == 0) ws.control->SetStatus(status);
}

// ---------------------------------------------------------------------------
// Single plans

class SingleWalk {
public:
    SingleWalk(Model model, const SingleSearchDesign& d)
        : model_(model), d_(d), bound_(ModelSizeBound(d.N)), producer_min_(1.0L - d.alpha) {}

    std::int32_t Bound() const { return bound_; }
    double OC(std::int32_t n, std::int32_t c, double p) const {
        if (n >= bound_) return -1.0;
        return ProcessSingleOC(model_, d_.N, {n, c}, p);
    }
    bool AboveBeta(std::int32_t n, std::int32_t c) const { return OC(n, c, d_.pbeta) > d_.beta; }
    // The producer's point compares with 1 − alpha as formed in extended precision.
    bool MeetsProducer(std::int32_t n, std::int32_t c) const {
        return static_cast<LD>(OC(n, c, d_.palpha)) >= producer_min_;
    }

private:
    Model model_;
    const SingleSearchDesign& d_;
    std::int32_t bound_;
    LD producer_min_;
};

void SingleProgress(Workspace& ws, const SingleSearchPosition& at, std::int32_t bound, std::int64_t step) {
    Progress(ws, static_cast<double>(at.n) / bound,
             "Suche: c = " + PlainInteger(at.c) + ", n = " + PlainInteger(at.n), step);
}

}  // namespace

std::int32_t ModelSizeBound(std::int32_t N) { return N > 0 ? N : std::numeric_limits<std::int32_t>::max(); }

void WalkModelSinglePlansStepwise(Workspace& ws, Model model, const SingleSearchDesign& d, SingleSearchPosition& at) {
    const SingleWalk walk(model, d);
    const std::int32_t bound = walk.Bound();
    for (std::int64_t step = 0;; ++step) {
        SingleProgress(ws, at, bound, step);
        if (walk.AboveBeta(at.n, at.c)) {
            ++at.n;
            if (at.n != bound) continue;
        }
        const bool producer_met = at.n != bound && walk.MeetsProducer(at.n, at.c);
        if (!producer_met) ++at.c;
        if (producer_met || at.n == bound) break;
    }
}

void WalkModelSinglePlans(Workspace& ws, Model model, const SingleSearchDesign& d, SingleSearchPosition& at) {
    const SingleWalk walk(model, d);
    const std::int32_t bound = walk.Bound();
    // The smallest size of the next c lies about as far beyond the last one
    // as that lay beyond the one before.
    std::int64_t growth = 1;
    for (std::int64_t step = 0;; ++step) {
        SingleProgress(ws, at, bound, step);
        const std::int32_t from = at.n;
        const std::int32_t c = at.c;
        // L(pbeta) falls as n grows: the first size at or below beta
        at.n = static_cast<std::int32_t>(
            FirstTrue(from, bound, from + growth, [&](std::int64_t n) { return !walk.AboveBeta(static_cast<std::int32_t>(n), c); }));
        growth = std::max<std::int64_t>(1, at.n - from);
        const bool producer_met = at.n != bound && walk.MeetsProducer(at.n, at.c);
        if (!producer_met) ++at.c;
        if (producer_met || at.n == bound) break;
    }
}

namespace {

// ---------------------------------------------------------------------------
// Double plans

class DoubleWalkBase {
public:
    DoubleWalkBase(Workspace& ws, Model model, const DoubleSearchDesign& d)
        : ws_(ws), model_(model), d_(d), bound_(ModelSizeBound(d.N)), faktor_(d.faktor),
          size_max_((static_cast<std::int64_t>(bound_) - 1) / (d.faktor + 1)), best_n_(bound_),
          producer_min_(1.0L - d.alpha) {}

    ModelDoubleSearchResult Result() const { return {found_plan_, best_}; }

    // Starts the walk as if a plan of first sample size `best` had been
    // found: no combination of that size or more is looked at.
    void AssumeBest(std::int32_t best) { best_n_ = best; }

protected:
    // L(p) of the combination at first sample size n; -1 where the plan is
    // invalid, as where n1 + n2 would reach the lot.
    double OC(const DoubleCombination& k, std::int64_t n, double p) const {
        if (n < 1 || n > size_max_) return -1.0;
        const auto n1 = static_cast<std::int32_t>(n);
        return ProcessDoubleOC(model_, d_.N, {n1, SecondSample(faktor_, n1), k.c1, k.c2, k.c3}, p);
    }
    bool AtOrAboveBeta(const DoubleCombination& k, std::int64_t n) const { return OC(k, n, d_.pbeta) >= d_.beta; }
    bool MeetsProducer(const DoubleCombination& k, std::int64_t n) const {
        return static_cast<LD>(OC(k, n, d_.palpha)) >= producer_min_;
    }
    // The last c1 of c3: (c1 + 1)·(faktor + 1) reaches c3, or c1 + 1 reaches c2.
    std::int32_t LastC1(std::int32_t c2, std::int32_t c3) const {
        const std::int64_t by_c3 = (static_cast<std::int64_t>(c3) + faktor_) / (faktor_ + 1) - 1;
        return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(c2 - 1, by_c3)));
    }
    bool LastC3(std::int32_t c2, std::int32_t c3) const {
        return static_cast<LD>(c3) + 1 >= static_cast<LD>(faktor_ + 1) * c2 + faktor_;
    }
    void Record(const DoubleCombination& k) {
        best_ = k;
        best_n_ = k.n;
        found_plan_ = true;
    }
    void Tick(const DoubleCombination& k) {
        Progress(ws_, best_n_ > 0 ? static_cast<double>(m_) / best_n_ : 0.0,
                 "Suche: c1 = " + PlainInteger(k.c1) + ", c2 = " + PlainInteger(k.c2) + ", c3 = " +
                     PlainInteger(k.c3) + ", n = " + PlainInteger(k.n),
                 ticks_++);
    }

    Workspace& ws_;
    const Model model_;
    const DoubleSearchDesign& d_;
    const std::int32_t bound_, faktor_;
    const std::int64_t size_max_;  // the largest n1 with n1 + n2 below the bound
    std::int32_t m_ = 1;           // start size of every size search
    std::int32_t best_n_;
    DoubleCombination best_;
    bool found_plan_ = false;
    const LD producer_min_;
    std::int64_t ticks_ = 0;
};

// The walk one size after the other.
class StepwiseDoubleWalk : public DoubleWalkBase {
public:
    using DoubleWalkBase::DoubleWalkBase;

    void Run() {
        DoubleCombination k;
        for (k.c2 = 1;; ++k.c2) {
            // A start size below c2 is no valid first sample for this c2 or
            // any later one: every size search would stop at once, on -1,
            // and nothing more could be recorded.
            if (m_ < k.c2) return;
            for (k.c3 = k.c2;; ++k.c3) {
                k.n = m_;
                for (k.c1 = 0;; ++k.c1) {
                    Tick(k);
                    Examine(k);
                    // the start size makes n1 + n2 reach the lot: no later plan is valid
                    if (m_ > size_max_ && !found_plan_) return;
                    if (k.c1 == LastC1(k.c2, k.c3) || m_ == best_n_) break;
                }
                if (LastC3(k.c2, k.c3) || m_ == best_n_) break;
            }
            if (k.c2 == bound_ || m_ == best_n_) return;
        }
    }

private:
    void Examine(DoubleCombination& k) {
        bool above = false;
        for (;;) {
            above = AtOrAboveBeta(k, k.n);
            if (above && k.n < best_n_) ++k.n;
            if (!(above && k.n != best_n_)) break;
        }
        if (k.c1 == 0 && k.c3 == k.c2) m_ = k.n;
        if (!above && MeetsProducer(k, k.n) && k.n < best_n_) Record(k);
    }
};

// The same walk by galloping and bisection. In a pass over c1 (fixed c2,
// c3) the first sample size only grows, and a record leaves no smaller size
// for the c1 after it, so a pass records at most its first success: the
// first c1 whose smallest size n(c1) below beta, taken from the start size
// s on, meets the producer's point there. n(c1) rises with c1 and with c3;
// L(palpha) at a size rises with c1 and falls as the size grows.
//
// The values come from terms shared by every combination at the same size
// and lot quality (DoubleOCTerms); a decision within 10^-12 of its limit (or
// 2^-70, for a limit near 0) is taken from the plan's own measure, as the
// stepwise walk takes every one.
class FastDoubleWalk : public DoubleWalkBase {
public:
    using DoubleWalkBase::DoubleWalkBase;

    void Run() {
        DoubleCombination k;
        for (k.c2 = 1;; ++k.c2) {
            if (m_ < k.c2) return;  // as in the stepwise walk
            smallest_.clear();
            for (k.c3 = k.c2;; ++k.c3) {
                const Outcome outcome = Pass(k.c2, k.c3);
                if (outcome == Outcome::End) return;
                if (outcome == Outcome::RestOfC2Above) break;
                if (LastC3(k.c2, k.c3) || m_ == best_n_) break;
            }
            if (k.c2 == bound_ || m_ == best_n_) return;
        }
    }

private:
    enum class Outcome { Next, RestOfC2Above, End };

    Outcome Pass(std::int32_t c2, std::int32_t c3) {
        const std::int64_t s = m_;
        const std::int32_t last_c1 = LastC1(c2, c3);
        DoubleCombination k{0, c2, c3, static_cast<std::int32_t>(s)};
        Tick(k);
        // A start size that is no valid first sample stops every size search at once.
        if (s < ValidFrom(c2, c3) || s > size_max_) {
            if (s > size_max_ && !found_plan_) return Outcome::End;
            return Outcome::Next;
        }
        if (c3 == c2) {
            // the first combination of the c2 sets the start size
            const std::int64_t stop = std::min<std::int64_t>(best_n_, size_max_ + 1);
            m_ = static_cast<std::int32_t>(
                FirstTrue(s, stop, s + m_growth_, [&](std::int64_t n) { return !Above(k, n); }));
            m_growth_ = std::max<std::int64_t>(1, m_ - s);
            // the start size is n(0) itself where the search moved on from s
            if (m_ > s) Keep(0, m_);
            if (m_ == best_n_) return Outcome::End;
            if (m_ > size_max_ && !found_plan_) return Outcome::End;
        }
        // Sizes below the best and valid: the c1 whose n(c1) lies there.
        const std::int64_t top = std::min<std::int64_t>(best_n_ - 1, size_max_);
        if (top < s) return Outcome::Next;
        const auto above_at = [&](std::int64_t n) {
            return [&, n](std::int64_t c1) { return Above({static_cast<std::int32_t>(c1), c2, c3, 0}, n); };
        };
        const auto meets_at = [&](std::int64_t n) {
            return [&, n](std::int64_t c1) { return Meets({static_cast<std::int32_t>(c1), c2, c3, 0}, n); };
        };
        const std::int64_t c1_end = FirstTrue(0, static_cast<std::int64_t>(last_c1) + 1, 0, above_at(top));
        // n(c1) ≥ best for every c1 here, and so for every larger c3 of this c2
        if (c1_end == 0) return Outcome::RestOfC2Above;
        // Every c1 below c1_end takes a size of at least s, where the last of
        // them has the largest L(palpha).
        if (!Meets({static_cast<std::int32_t>(c1_end - 1), c2, c3, 0}, s)) return Outcome::Next;
        // The c1 below beta at the start size itself: their size is s.
        const std::int64_t c1_at_start = FirstTrue(0, c1_end, 0, above_at(s));
        if (c1_at_start > 0) {
            const std::int64_t first = FirstTrue(0, c1_at_start, 0, meets_at(s));
            if (first < c1_at_start)
                return Found({static_cast<std::int32_t>(first), c2, c3, static_cast<std::int32_t>(s)});
        }
        // The others: n(c1) > s. Below the first c1 that meets the
        // producer's point at a lower bound of every n(c1) to come, none
        // meets it at its own size; the bound rises with each n(c1) known.
        std::int64_t low = std::max(s + 1, Kept(c1_at_start));
        for (std::int64_t c1 = c1_at_start;; ++c1) {
            c1 = FirstTrue(c1, c1_end, c1, meets_at(low));
            if (c1 == c1_end) break;
            k.c1 = static_cast<std::int32_t>(c1);
            Tick(k);
            if (Kept(c1) > low) {
                low = Kept(c1);
                if (!Meets(k, low)) continue;
            }
            const std::int64_t n = SmallestBelowBeta(k, low, top);
            low = n;
            Keep(c1, low);
            if (Meets(k, low)) {
                k.n = static_cast<std::int32_t>(low);
                return Found(k);
            }
        }
        return Outcome::Next;
    }

    // n(c1), known to lie in low … top. L(pbeta) falls smoothly as the
    // samples grow, close to exponentially over a few standard deviations:
    // the size where it crosses beta is taken by the secant through two
    // sizes in the logarithm of L, first beyond them and then between a size
    // above beta and one below, with a bisection where the secant does not
    // halve the bracket.
    std::int64_t SmallestBelowBeta(const DoubleCombination& k, std::int64_t low, std::int64_t top) {
        const LD target = logl(static_cast<LD>(d_.beta));
        const auto log_value = [&](std::int64_t n) {
            const LD v = Terms(n, d_.pbeta).OC(k.c1, k.c2, k.c3);
            return v > 0.0L ? logl(v) : -1.0e6L;
        };
        if (!Above(k, low)) return low;
        std::int64_t a = low;  // at or above beta
        LD la = log_value(a);
        std::int64_t b = std::min(top, a + growth_);
        LD lb = log_value(b);
        // beyond the sizes known above beta
        while (Above(k, b)) {
            std::int64_t next = 2 * b - a;
            if (lb < la) {
                const LD x = static_cast<LD>(b) + (target - lb) * static_cast<LD>(b - a) / (lb - la);
                next = static_cast<std::int64_t>(std::min<LD>(ceill(x), static_cast<LD>(top)));
            }
            next = std::clamp(next, b + 1, top);
            a = b;
            la = lb;
            b = next;
            lb = log_value(b);
        }
        // a above beta, b below: between them
        bool bisect = false;
        while (b - a > 1) {
            std::int64_t next = a + (b - a) / 2;
            if (!bisect && la > lb) {
                const LD x = static_cast<LD>(a) + (target - la) * static_cast<LD>(b - a) / (lb - la);
                next = std::clamp(static_cast<std::int64_t>(llroundl(x)), a + 1, b - 1);
            }
            const std::int64_t width = b - a;
            if (Above(k, next)) {
                a = next;
                la = log_value(a);
            } else {
                b = next;
                lb = log_value(b);
            }
            // a secant step that keeps more than half the bracket is followed by a bisection
            bisect = !bisect && 2 * (b - a) > width;
        }
        growth_ = std::max<std::int64_t>(1, b - low);
        return b;
    }

    Outcome Found(const DoubleCombination& k) {
        Record(k);
        return m_ == best_n_ ? Outcome::End : Outcome::Next;
    }

    // The smallest valid first sample of (c2, c3): c2 ≤ n1 and c3 ≤ n1 + n2.
    std::int64_t ValidFrom(std::int32_t c2, std::int32_t c3) const {
        return std::max<std::int64_t>(c2, (static_cast<std::int64_t>(c3) + faktor_) / (faktor_ + 1));
    }

    // L(pbeta) ≥ beta and L(palpha) ≥ 1 − alpha, as the plan's measure decides them.
    bool Above(const DoubleCombination& k, std::int64_t n) { return AtLeast(k, n, d_.pbeta, d_.beta); }
    bool Meets(const DoubleCombination& k, std::int64_t n) { return AtLeast(k, n, d_.palpha, producer_min_); }
    bool AtLeast(const DoubleCombination& k, std::int64_t n, double p, LD limit) {
        // an invalid plan's measure is -1, below every limit here
        if (n < ValidFrom(k.c2, k.c3) || n > size_max_) return false;
        const LD value = Terms(n, p).OC(k.c1, k.c2, k.c3);
        // the terms leave out counts below 2^-80 in all; their roundings lie
        // far below 10^-12 of any limit
        const LD margin = 1e-12L * limit + 0x1p-70L;
        if (value >= limit + margin) return true;
        if (value < limit - margin) return false;
        return static_cast<LD>(OC(k, n, p)) >= limit;
    }

    // The terms at first sample size n and lot quality p. Terms are kept in
    // two generations: a new one starts when the current one is full, and
    // the one before it is dropped, except the terms asked for again
    // meanwhile, which move on to the new one.
    const DoubleOCTerms& Terms(std::int64_t n, double p) {
        const Key key{n, p == d_.palpha};
        if (auto it = current_.find(key); it != current_.end()) return *it->second;
        if (auto it = previous_.find(key); it != previous_.end()) {
            auto terms = std::move(it->second);
            previous_.erase(it);
            return Keep(key, std::move(terms));
        }
        const auto n1 = static_cast<std::int32_t>(n);
        return Keep(key, std::make_unique<DoubleOCTerms>(model_, n1, SecondSample(faktor_, n1), p));
    }
    struct Key {
        std::int64_t n;
        bool at_alpha;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::int64_t>()(2 * k.n + (k.at_alpha ? 1 : 0)); }
    };
    using TermsMap = std::unordered_map<Key, std::unique_ptr<DoubleOCTerms>, KeyHash>;
    const DoubleOCTerms& Keep(const Key& key, std::unique_ptr<DoubleOCTerms> terms) {
        if (current_bytes_ > kGenerationBytes) {
            previous_ = std::move(current_);
            current_ = TermsMap();
            current_bytes_ = 0;
        }
        current_bytes_ += terms->Bytes();
        auto& slot = current_[key];
        slot = std::move(terms);
        return *slot;
    }

    // n(c1) of this c2 as last found (for a smaller c3): a lower bound of
    // n(c1) at every larger c3 and c1.
    std::int64_t Kept(std::int64_t c1) const {
        if (smallest_.empty()) return 0;
        return smallest_[static_cast<std::size_t>(
            std::min<std::int64_t>(c1, static_cast<std::int64_t>(smallest_.size()) - 1))];
    }
    void Keep(std::int64_t c1, std::int64_t n) {
        const auto i = static_cast<std::size_t>(c1);
        if (smallest_.size() <= i) smallest_.resize(i + 1, smallest_.empty() ? 0 : smallest_.back());
        for (std::size_t j = i; j < smallest_.size() && smallest_[j] < n; ++j) smallest_[j] = n;
    }

    // Storage of the terms of one generation.
    static constexpr std::size_t kGenerationBytes = std::size_t{16} << 20;
    TermsMap current_, previous_;
    std::size_t current_bytes_ = 0;
    std::vector<std::int64_t> smallest_;
    std::int64_t m_growth_ = 1;
    std::int64_t growth_ = 1;  // how far the last n(c1) lay beyond its lower bound
};

}  // namespace

ModelDoubleSearchResult WalkModelDoublePlansStepwise(Workspace& ws, Model model, const DoubleSearchDesign& d) {
    StepwiseDoubleWalk walk(ws, model, d);
    walk.Run();
    return walk.Result();
}

ModelDoubleSearchResult WalkModelDoublePlans(Workspace& ws, Model model, const DoubleSearchDesign& d) {
    // Until the first record every combination is searched up to the bound
    // of the samples. A walk that starts from an assumed best size looks
    // only at combinations below it; where it records a plan, that is the
    // walk's own: the first combination in the walk's order with the
    // smallest first sample, which lies below the assumed size. The double
    // plan's first sample is expected near the single plan's size divided
    // by faktor + 1 (both samples about as large as the single one), and
    // the assumption is relaxed step by step until a plan is found.
    SingleSearchPosition single;
    WalkModelSinglePlans(ws, model, {d.N, d.palpha, d.pbeta, d.alpha, d.beta}, single);
    const std::int64_t bound = ModelSizeBound(d.N);
    if (single.n < bound) {
        for (std::int64_t assumed = single.n / (d.faktor + 1) + single.n / (8 * (d.faktor + 1)) + 2; assumed < bound;
             assumed *= 2) {
            FastDoubleWalk walk(ws, model, d);
            walk.AssumeBest(static_cast<std::int32_t>(assumed));
            walk.Run();
            if (walk.Result().found) return walk.Result();
        }
    }
    FastDoubleWalk walk(ws, model, d);
    walk.Run();
    return walk.Result();
}

}  // namespace stp
