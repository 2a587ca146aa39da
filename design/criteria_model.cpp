#include "design/criteria_model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "design/plan_checks.h"
#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

using LD = long double;

Enclosure Computed(double v) { return {v, v, true}; }

// An ATI of N - (N - n)·L for L up to `oc_high`, lowered by a few units in
// the last place of N for the rounding of the two ways of forming it.
double FloorOfAti(std::int32_t N, LD n_kept, LD oc_high) {
    const LD floor = static_cast<LD>(N) - (static_cast<LD>(N) - n_kept) * oc_high;
    return static_cast<double>(floor - static_cast<LD>(N) * 0x1p-48L);
}

// An AOQ, or an enclosure of it, and an upper bound of the OC at the same
// lot quality.
struct PointAoq {
    Enclosure aoq;
    long double oc_high = 0.0L;
};

// Whether every AOQ of the lot qualities of D = low … high nonconforming
// items is at most `limit`. The AOQL walks look for the maximum; this one
// only for a value above the limit, so a stretch of lot qualities needs no
// value once a bound keeps all of it at or below the limit: the OC falls
// as D grows and every outgoing share is at most D / N, so for D between
// a and b, AOQ(D) ≤ L(a)·(b − 1) / N, with the rounding margin of the
// plan's computation (see stats/aoql_walk.h). Enclosures stand in for
// values wherever they lie wholly on one side of the limit.
class AoqlDecisionWalk {
public:
    using Enclose = std::function<std::optional<PointAoq>(std::int64_t D)>;
    using Compute = std::function<PointAoq(std::int64_t D)>;

    AoqlDecisionWalk(Workspace& ws, std::int32_t N, double limit, std::int64_t rounding_steps, Enclose enclose,
                     Compute compute)
        : ws_(ws), N_(N), limit_(limit), rel_(RoundingMargin(rounding_steps)), enclose_(std::move(enclose)),
          compute_(std::move(compute)) {}

    CriterionModel::AoqlDecision Run(std::int64_t low, std::int64_t high) {
        if (high < low) return {true, 0.0, 0};
        constexpr std::int64_t kSeeds = 16;
        const std::int64_t segments = std::min<std::int64_t>(high - low, kSeeds);
        std::vector<std::int64_t> seed;
        std::vector<LD> oc;
        for (std::int64_t j = 0; j <= segments; ++j) {
            seed.push_back(segments == 0 ? low : low + (high - low) * j / segments);
            oc.push_back(Evaluate(seed.back()));
            if (failed_) return decision_;
        }
        // The stretches whose bound reaches highest first: a value above the
        // limit is found early.
        std::vector<std::size_t> order(static_cast<std::size_t>(segments));
        for (std::size_t j = 0; j < order.size(); ++j) order[j] = j;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return Bound(oc[x], seed[x + 1] - 1) > Bound(oc[y], seed[y + 1] - 1);
        });
        for (std::size_t j : order) {
            Between(seed[j], oc[j], seed[j + 1]);
            if (failed_) return decision_;
        }
        return {true, 0.0, 0};
    }

private:
    // An upper bound of the computed AOQ up to D = right after a lot quality
    // whose OC is at most oc_left.
    LD Bound(LD oc_left, std::int64_t right) const {
        return (oc_left * (1.0L + rel_) + 1.0e-290L) * static_cast<LD>(right) / static_cast<LD>(N_);
    }

    // The OC bound at D, or ends the walk on a value above the limit.
    LD Evaluate(std::int64_t D) {
        ws_.Checkpoint();
        if (const std::optional<PointAoq> e = enclose_(D)) {
            if (e->aoq.low > limit_) return Fail(D, e->aoq.low);
            if (e->aoq.high <= limit_) return e->oc_high;
        }
        const PointAoq v = compute_(D);
        if (v.aoq.low > limit_) return Fail(D, v.aoq.low);
        return v.oc_high;
    }

    LD Fail(std::int64_t D, double value) {
        failed_ = true;
        decision_ = {false, value, D};
        return 0.0L;
    }

    void Between(std::int64_t lo, LD oc_lo, std::int64_t hi) {
        if (hi - lo <= 1 || failed_ || !(Bound(oc_lo, hi - 1) > static_cast<LD>(limit_))) return;
        const std::int64_t mid = lo + (hi - lo) / 2;
        const LD oc_mid = Evaluate(mid);
        Between(lo, oc_lo, mid);
        Between(mid, oc_mid, hi);
    }

    Workspace& ws_;
    const std::int32_t N_;
    const double limit_;
    const LD rel_;
    const Enclose enclose_;
    const Compute compute_;
    bool failed_ = false;
    CriterionModel::AoqlDecision decision_;
};

// The range of D over which SingleAOQL takes its maximum, as it forms it.
struct DefectRange {
    std::int64_t low = 0, high = -1;
};
DefectRange SingleAoqlRange(std::int32_t N, const SinglePlan& plan) {
    DefectRange r;
    r.low = static_cast<std::int64_t>(std::floor(static_cast<LD>(N) / static_cast<LD>(plan.n - plan.c + 1)));
    const std::int64_t room = static_cast<std::int64_t>(N) - 2 * static_cast<std::int64_t>(plan.c);
    if (room <= 0) {
        r.high = N;
    } else {
        const LD q = ceill((static_cast<LD>(plan.c) + 1) * static_cast<LD>(N) * static_cast<LD>(N) /
                           (static_cast<LD>(room) * (static_cast<LD>(plan.n) + 1)));
        r.high = q > static_cast<LD>(N) ? static_cast<std::int64_t>(N) : static_cast<std::int64_t>(q);
    }
    return r;
}

}  // namespace

Enclosure HypergeometricModel::OC(const SinglePlan& plan, double p) {
    const OCEnclosure e = EncloseSingleOC(N_, plan.n, plan.c, p);
    if (e.enclosed) return e.value;
    return Computed(SingleOC(ws_, N_, plan, p));
}

Enclosure HypergeometricModel::OC(const DoublePlan& plan, double p) {
    // The terms of the OC cost O(c2 + c3) where the computation passes over
    // the first sample once and over the second c2 - c1 times.
    if (DoublePlanEvaluable(N_, plan) && WorthEnclosing(plan)) {
        DoubleTerms terms(N_, plan, DefectCount(N_, p), false);
        const OCEnclosure e = terms.OC(plan.c1);
        if (e.enclosed) return e.value;
    }
    return Computed(DoubleOC(ws_, N_, plan, p));
}

double HypergeometricModel::ExactOC(const SinglePlan& plan, double p) { return SingleOC(ws_, N_, plan, p); }
double HypergeometricModel::ExactOC(const DoublePlan& plan, double p) { return DoubleOC(ws_, N_, plan, p); }

double HypergeometricModel::ATI(const SinglePlan& plan, double p) { return SingleATI(ws_, N_, plan, p); }
double HypergeometricModel::ATI(const DoublePlan& plan, double p) { return DoubleATI(ws_, N_, plan, p); }

double HypergeometricModel::ATIFloor(const SinglePlan& plan, double p) {
    return FloorOfAti(N_, plan.n, OC(plan, p).high);
}

double HypergeometricModel::ATIFloor(const DoublePlan& plan, double p) {
    // ATI = N - (N - n1 - n2)·L - n2·P1, P1 the share accepted on the first
    // sample, which the computation adds first to L: P1 ≤ L.
    const LD oc_high = OC(plan, p).high;
    LD first_high = oc_high;
    const OCEnclosure first = EncloseSingleOC(N_, plan.n1, plan.c1, p);
    if (first.enclosed && plan.c1 < DefectCount(N_, p)) first_high = std::min<LD>(first_high, first.value.high);
    const LD floor = static_cast<LD>(N_) - (static_cast<LD>(N_) - plan.n1 - plan.n2) * oc_high -
                     static_cast<LD>(plan.n2) * first_high;
    return static_cast<double>(floor - static_cast<LD>(N_) * 0x1p-48L);
}

double HypergeometricModel::ATIFloorAnyC3(const DoublePlan& plan, double p) {
    // With every second sample accepted, ATI = N − (N − n1 − n2)·P(X1 ≤ c2)
    // − n2·P(X1 ≤ c1), which grows with n1 like every ATI. The true
    // probabilities lie below the enclosures' upper ends widened by the
    // margin, and the computed ATI of a plan below the true one by at most
    // N times the margin of its OC.
    const long double m = Margin(plan);
    const auto upper = [&](std::int32_t c) {
        const OCEnclosure e = EncloseSingleOC(N_, plan.n1, c, p);
        const LD high = e.enclosed ? e.value.high : SingleOC(ws_, N_, {plan.n1, c}, p);
        return std::min(1.0L, static_cast<LD>(high) * (1.0L + m) + 1.0e-290L);
    };
    const LD floor = static_cast<LD>(N_) - (static_cast<LD>(N_) - plan.n1 - plan.n2) * upper(plan.c2) -
                     static_cast<LD>(plan.n2) * upper(plan.c1) - 2.0L * static_cast<LD>(N_) * m;
    return static_cast<double>(floor);
}

AoqlResult HypergeometricModel::AOQL(const SinglePlan& plan) { return SingleAOQLWalk(ws_, N_, plan); }
AoqlResult HypergeometricModel::AOQL(const DoublePlan& plan) { return DoubleAOQLWalk(ws_, N_, plan); }

CriterionModel::AoqlDecision HypergeometricModel::AOQLAtMost(const SinglePlan& plan, double limit) {
    if (!(N_ >= 1 && plan.c >= 0 && plan.c < plan.n && plan.n < N_)) {
        const AoqlResult walk = SingleAOQLWalk(ws_, N_, plan);
        return {walk.value <= limit, walk.value, DefectCount(N_, walk.p)};
    }
    const DefectRange range = SingleAoqlRange(N_, plan);
    const auto enclose = [&](std::int64_t D) -> std::optional<PointAoq> {
        const AOQEnclosure e = EncloseSingleAOQ(N_, plan.n, plan.c, static_cast<std::int32_t>(D));
        if (!e.enclosed) return std::nullopt;
        return PointAoq{e.aoq, e.oc_high};
    };
    const auto compute = [&](std::int64_t D) {
        const double p = LotQuality(N_, D);
        return PointAoq{Computed(SingleAOQ(ws_, N_, plan, p)), SingleOC(ws_, N_, plan, p)};
    };
    const std::int64_t steps = static_cast<std::int64_t>(plan.n) + 4 * static_cast<std::int64_t>(plan.c) + 64;
    return AoqlDecisionWalk(ws_, N_, limit, steps, enclose, compute).Run(range.low, range.high);
}

CriterionModel::AoqlDecision HypergeometricModel::AOQLAtMost(const DoublePlan& plan, double limit) {
    if (!DoublePlanEvaluable(N_, plan)) return {0.0 <= limit, 0.0, 0};  // the AOQL of an invalid plan is 0
    // Formed once for the plan, the enclosures cost O(c1 + c3) per lot
    // quality: a decision evaluates many of them, so they pay for small
    // plans too.
    std::optional<DoubleAOQEnclosures> enclosures;
    enclosures.emplace(N_, plan);
    const auto enclose = [&](std::int64_t D) -> std::optional<PointAoq> {
        if (!enclosures) return std::nullopt;
        const AOQEnclosure e = enclosures->At(static_cast<std::int32_t>(D));
        if (!e.enclosed) return std::nullopt;
        return PointAoq{e.aoq, e.oc_high};
    };
    const auto compute = [&](std::int64_t D) {
        const double p = LotQuality(N_, D);
        return PointAoq{Computed(DoubleAOQ(ws_, N_, plan, p)), DoubleOC(ws_, N_, plan, p)};
    };
    const std::int64_t steps =
        static_cast<std::int64_t>(plan.n1) + plan.n2 + 4 * static_cast<std::int64_t>(plan.c3) + 64;
    return AoqlDecisionWalk(ws_, N_, limit, steps, enclose, compute).Run(0, N_ / 2);
}

long double HypergeometricModel::Margin(const SinglePlan& plan) const {
    return RoundingMargin(static_cast<std::int64_t>(plan.n) + 4 * static_cast<std::int64_t>(plan.c) + 64);
}

long double HypergeometricModel::Margin(const DoublePlan& plan) const {
    return RoundingMargin(static_cast<std::int64_t>(plan.n1) + plan.n2 + 4 * static_cast<std::int64_t>(plan.c3) + 64);
}

std::int64_t HypergeometricModel::SingleAoqlRangeReachesFrom(std::int32_t c, std::int64_t D) const {
    // The range starts at floor(N / (n - c + 1)), which is at most D exactly
    // when n - c + 1 > N / (D + 1).
    return static_cast<std::int64_t>(N_) / (D + 1) + c;
}

bool HypergeometricModel::SingleAoqlAboveFrom(std::int32_t c_from, std::int64_t n_max, double limit) const {
    // A bound on the AOQ at one lot quality inside the plan's range, for
    // c ≥ 4 and samples up to half the lot. X, the count in the sample,
    // has mean μ = n·D / N and variance at most μ; by Cantelli's inequality
    // P(X ≥ c + 1) ≤ μ / (μ + (c + 1 − μ)²). Each accepted count x ≤ c
    // leaves at least (D − c) / (N − c) of the lot nonconforming, so
    //   AOQ(D) ≥ P(X ≤ c) · (D − c) / N   where D ≥ c.
    // - n ≥ c + 2: at D = floor(θ·N·c / n) for θ in [1/2, 3/4], μ ≤ θc and
    //     AOQ ≥ (1 − q) · (θ·N·c / n − 1 − c) / N,  q = θc / (θc + ((1 − θ)c + 1)²).
    //   The range of such a plan starts at floor(N / (n − c + 1)), at most
    //   this D since θc(n − c + 1) ≥ n there, and ends above it. The bound
    //   falls with n and, for n ≤ N / 2 and c ≥ 1 / (1 − θ), rises with c.
    // - n = c + 1: the range starts at D = floor(N / 2), where only a sample
    //   of nonconforming items only is rejected, with probability at most
    //   2^-n ≤ 1/32: AOQ ≥ (31/32) · (floor(N / 2) − c) / N.
    // The computed AOQL is at least the computed AOQ at such a D, which
    // lies within the rounding margin of the true one.
    if (c_from < 4 || n_max > N_ / 2) return false;
    if (n_max <= c_from) return true;  // no plan left
    const LD N = N_, c = c_from, n = static_cast<LD>(n_max);
    LD spread_plans = -1.0L;
    for (const LD theta : {0.5L, 0.6L, 0.7L, 0.75L}) {
        const LD gap = (1.0L - theta) * c + 1.0L;
        const LD q = theta * c / (theta * c + gap * gap);
        spread_plans = std::max(spread_plans, (1.0L - q) * (theta * N * c / n - 1.0L - c) / N);
    }
    const LD diagonal_plans = (31.0L / 32.0L) * (static_cast<LD>(N_ / 2) - (n - 1.0L)) / N;
    const LD margin = RoundingMargin(5 * n_max + 64);
    return std::min(spread_plans, diagonal_plans) * (1.0L - margin) - 2.0e-290L > static_cast<LD>(limit);
}

std::optional<Enclosure> HypergeometricModel::SingleAOQInRange(const SinglePlan& plan, std::int64_t D) {
    // The range ends at ceil((c + 1)·N² / ((N − 2c)(n + 1))), or at N for
    // c ≥ N / 2: at least (c + 1)·N / (n + 1) either way.
    const bool below_end = D <= N_ && static_cast<LD>(D) * (static_cast<LD>(plan.n) + 1) <=
                                          (static_cast<LD>(plan.c) + 1) * static_cast<LD>(N_);
    if (D < 0 || !below_end || SingleAoqlRangeReachesFrom(plan.c, D) > plan.n || !(plan.c < plan.n && plan.n < N_))
        return std::nullopt;
    const AOQEnclosure e = EncloseSingleAOQ(N_, plan.n, plan.c, static_cast<std::int32_t>(D));
    if (e.enclosed) return e.aoq;
    return Computed(SingleAOQ(ws_, N_, plan, LotQuality(N_, D)));
}

std::optional<Enclosure> HypergeometricModel::DoubleAOQInRange(const DoublePlan& plan, std::int64_t D) {
    if (D < 0 || D > N_ / 2 || !DoublePlanEvaluable(N_, plan)) return std::nullopt;
    const auto defects = static_cast<std::int32_t>(D);
    if (WorthEnclosing(plan)) {
        const AOQEnclosure e = DoubleAOQEnclosures(N_, plan).At(defects);
        if (e.enclosed) return e.aoq;
    }
    return Computed(DoubleAOQ(ws_, N_, plan, LotQuality(N_, D)));
}

bool HypergeometricModel::SingleAoqlRangeHoldsMaximum(std::int32_t c) const {
    // With c = 0 the AOQ is P(X = 0)·D / N, and from D to D + 1 it changes
    // by the factor (D + 1)(N - D - n) / (D (N - D)), which is at least 1
    // exactly while D ≤ (N - n) / (n + 1): the AOQ rises up to
    // D* = floor((N + 1) / (n + 1)) and falls after it. The range runs from
    // floor(N / (n + 1)) to ceil(N / (n + 1)), which holds D*.
    return c == 0;
}

}  // namespace stp
