#include "stats/aoql_walk.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "stats/bounds.h"
#include "stats/kernel.h"

namespace stp::detail {

namespace {

using LD = long double;

class Walk {
public:
    Walk(Workspace& ws, std::int32_t N, std::int64_t low, std::int64_t high, std::int64_t rounding_steps,
         std::int64_t seeds, const AoqAtDefects& aoq_at, const EncloseAtDefects& enclose, const PrintsAlike& alike)
        : ws_(ws), N_(N), low_(low), high_(high), seeds_(seeds), aoq_at_(aoq_at), enclose_(enclose), alike_(alike) {
        rel_margin_ = RoundingMargin(rounding_steps);
        total_ = static_cast<double>(high - low + 1);
    }

    AoqlResult Run() {
        const std::int64_t segments = std::min<std::int64_t>(high_ - low_, std::max<std::int64_t>(seeds_, 1));
        std::vector<std::int64_t> seed(static_cast<std::size_t>(segments) + 1);
        std::vector<LD> seed_oc(seed.size());
        for (std::size_t j = 0; j < seed.size(); ++j) {
            seed[j] = segments == 0 ? low_ : low_ + (high_ - low_) * static_cast<std::int64_t>(j) / segments;
            seed_oc[j] = Evaluate(seed[j]);
        }
        // Gaps in the order of their bounds, so that the maximum is found
        // early and most gaps fall away at once.
        std::vector<std::size_t> order(static_cast<std::size_t>(segments));
        std::iota(order.begin(), order.end(), 0);
        std::vector<LD> bound(order.size());
        for (std::size_t j = 0; j < order.size(); ++j) {
            bound[j] = seed_oc[j] * DefectsAt(std::max(seed[j], seed[j + 1] - 1));
            if (std::isnan(bound[j])) bound[j] = HUGE_VALL;  // keeps the order strict
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bound[a] > bound[b]; });
        for (std::size_t j : order) Between(seed[j], seed_oc[j], seed[j + 1]);
        if (!EndsOnEnclosure()) ComputeCandidates();
        return result_;
    }

private:
    static constexpr std::int64_t kLeaf = 8;

    std::int64_t DefectsAt(std::int64_t D) const { return DefectCount(N_, LotQuality(N_, D)); }

    // The plan's AOQ at D, enclosed where the plan offers it; returns the
    // OC, or an upper bound of it.
    LD Evaluate(std::int64_t D) {
        ws_.Checkpoint();
        Covered(1);
        if (enclose_) {
            const AoqEnclosure e = enclose_(D);
            if (e.enclosed) {
                if (!(e.aoq_high < best_low_)) candidates_.push_back({D, e.aoq_high});
                best_low_ = std::max(best_low_, e.aoq_low);
                return e.oc_high;
            }
        }
        const AoqAndOC at = Compute(D);
        best_low_ = std::max(best_low_, at.aoq);
        return at.oc;
    }

    AoqAndOC Compute(std::int64_t D) {
        const AoqAndOC at = aoq_at_(D);
        ++result_.evaluations;
        if (at.aoq > result_.value || (at.aoq == result_.value && at.aoq > 0.0 && D < best_defects_)) {
            result_.value = at.aoq;
            best_defects_ = D;
        }
        return at;
    }

    // The maximum lies between the best lower end (a value that it reaches)
    // and the largest of the values computed and the upper ends of the
    // enclosed D that may hold it. Where all of that prints alike, the
    // best lower end stands for it.
    bool EndsOnEnclosure() {
        if (!alike_) return false;
        double high = result_.value;
        bool open = false;
        for (const Candidate& k : candidates_) {
            if (k.aoq_high < best_low_) continue;
            high = std::max(high, k.aoq_high);
            open = true;
        }
        if (!open || !alike_(best_low_, high)) return false;
        result_.value = best_low_;
        result_.exact = false;
        return true;
    }

    // The enclosed D that may hold the maximum, computed; the others lie
    // below a value that the maximum reaches.
    void ComputeCandidates() {
        for (const Candidate& k : candidates_) {
            if (k.aoq_high < best_low_) continue;
            ws_.Checkpoint();
            Compute(k.D);
        }
    }

    // Whether an AOQ after a lot quality with OC (or OC bound) oc_left, up
    // to D = right, may reach the best value found.
    bool MayReach(LD oc_left, std::int64_t right) const {
        const LD oc = oc_left * (1.0L + rel_margin_) + 1.0e-290L;
        const LD bound = oc * static_cast<LD>(DefectsAt(right)) / static_cast<LD>(N_);
        return !(bound < static_cast<LD>(best_low_));  // a NaN OC never rules anything out
    }

    // The D strictly between lo (evaluated, OC oc_lo) and hi.
    void Between(std::int64_t lo, LD oc_lo, std::int64_t hi) {
        if (hi - lo <= 1) return;
        if (!MayReach(oc_lo, hi - 1)) {
            Covered(hi - lo - 1);
            return;
        }
        if (hi - lo - 1 <= kLeaf) {
            Leaf(lo, oc_lo, hi);
            return;
        }
        const std::int64_t mid = lo + (hi - lo) / 2;
        const LD oc_mid = Evaluate(mid);
        Between(lo, oc_lo, mid);
        Between(mid, oc_mid, hi);
    }

    // A short gap: one D after the other while the bound allows.
    void Leaf(std::int64_t lo, LD oc_lo, std::int64_t hi) {
        LD oc = oc_lo;
        for (std::int64_t D = lo + 1; D < hi; ++D) {
            if (!MayReach(oc, hi - 1)) {
                Covered(hi - D);
                return;
            }
            oc = Evaluate(D);
        }
    }

    // Progress: the lot qualities evaluated or ruled out so far.
    void Covered(std::int64_t count) {
        covered_ += static_cast<double>(count);
        ws_.Report(covered_ / total_);
    }

    Workspace& ws_;
    const std::int32_t N_;
    const std::int64_t low_, high_, seeds_;
    const AoqAtDefects& aoq_at_;
    const EncloseAtDefects& enclose_;
    const PrintsAlike& alike_;
    // An enclosed D whose AOQ may still be the maximum.
    struct Candidate {
        std::int64_t D;
        double aoq_high;
    };
    std::vector<Candidate> candidates_;
    // The largest value that the maximum certainly reaches.
    double best_low_ = 0.0;
    LD rel_margin_;
    double covered_ = 0.0, total_ = 1.0;
    AoqlResult result_;
    std::int64_t best_defects_ = 0;

public:
    double BestQuality() const {
        return result_.exact && result_.value > 0.0 ? LotQuality(N_, best_defects_) : 0.0;
    }
};

}  // namespace

AoqlResult AoqlWalk(Workspace& ws, std::int32_t N, std::int64_t low, std::int64_t high, std::int64_t rounding_steps,
                    std::int64_t seeds, const AoqAtDefects& aoq_at, const EncloseAtDefects& enclose,
                    const PrintsAlike& alike) {
    if (high < low) return {};
    Walk walk(ws, N, low, high, rounding_steps, seeds, aoq_at, enclose, alike);
    AoqlResult result = walk.Run();
    result.p = walk.BestQuality();
    return result;
}

AoqlResult AoqlLiteralWalk(Workspace& ws, std::int32_t N, std::int64_t low, std::int64_t high,
                           const std::function<double(std::int64_t D)>& aoq_at) {
    AoqlResult result;
    for (std::int64_t D = low; D <= high; ++D) {
        ws.Checkpoint();
        ws.Report(static_cast<double>(D - low + 1) / static_cast<double>(high - low + 1));
        const double a = aoq_at(D);
        ++result.evaluations;
        if (a > result.value) {
            result.value = a;
            result.p = LotQuality(N, D);
        }
    }
    return result;
}

}  // namespace stp::detail
