#include "design/criteria_model.h"

#include <algorithm>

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

// "Is the AOQL at most `limit`?" only needs the maximum where it is close
// to the limit: a walk may end on an enclosure that lies wholly on one side.
PrintsAlike SideOf(double limit) {
    return [limit](double low, double high) { return high <= limit || low > limit; };
}

CriterionModel::AoqlDecision Decision(const AoqlResult& walk, double limit) {
    return {walk.value <= limit, walk.value};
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

AoqlResult HypergeometricModel::AOQL(const SinglePlan& plan) { return SingleAOQLWalk(ws_, N_, plan); }
AoqlResult HypergeometricModel::AOQL(const DoublePlan& plan) { return DoubleAOQLWalk(ws_, N_, plan); }

CriterionModel::AoqlDecision HypergeometricModel::AOQLAtMost(const SinglePlan& plan, double limit) {
    return Decision(SingleAOQLWalk(ws_, N_, plan, SideOf(limit)), limit);
}

CriterionModel::AoqlDecision HypergeometricModel::AOQLAtMost(const DoublePlan& plan, double limit) {
    return Decision(DoubleAOQLWalk(ws_, N_, plan, SideOf(limit)), limit);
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
    // - n − c ≥ 2: at D = floor(N·c / (2n)), μ ≤ c / 2 and the Cantelli
    //   bound is at most 1/5: AOQ ≥ 0.8 · (N·c / (2n) − 1 − c) / N. The
    //   range of such a plan starts at floor(N / (n − c + 1)), at most this
    //   D since (c − 2)(n − c − 1) ≥ 2, and ends above it. The bound falls
    //   with n and, for n ≤ N / 2, rises with c.
    // - n = c + 1: the range starts at D = floor(N / 2), where only a sample
    //   of nonconforming items only is rejected, with probability at most
    //   2^-n ≤ 1/32: AOQ ≥ (31/32) · (floor(N / 2) − c) / N.
    // The computed AOQL is at least the computed AOQ at such a D, which
    // lies within the rounding margin of the true one.
    if (c_from < 4 || n_max > N_ / 2) return false;
    if (n_max <= c_from) return true;  // no plan left
    const LD N = N_, c = c_from, n = static_cast<LD>(n_max);
    const LD spread_plans = 0.8L * (N * c / (2.0L * n) - 1.0L - c) / N;
    const LD diagonal_plans = (31.0L / 32.0L) * (static_cast<LD>(N_ / 2) - (n - 1.0L)) / N;
    const LD margin = RoundingMargin(5 * n_max + 64);
    return std::min(spread_plans, diagonal_plans) * (1.0L - margin) - 2.0e-290L > static_cast<LD>(limit);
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
