// The design criteria for large lots, where no enumeration is possible: the
// plan found meets its limit, one item less in the (first) sample does not,
// and the neighbouring acceptance numbers, each with the smallest sample
// that meets the limit for them, are worse or meet it nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

#include "design/criteria_model.h"
#include "design/criteria_search.h"
#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp::testing {
namespace {

struct Lot {
    Workspace ws;
    std::int32_t N;
    explicit Lot(std::int32_t n_items) : N(n_items) { ws.SizeFor(N); }
};

// The smallest size of lo … hi for which `meets` holds, by plain bisection
// over the computed values (which fall in order for these plans), or none.
std::optional<std::int32_t> SmallestBisected(std::int32_t lo, std::int32_t hi,
                                             const std::function<bool(std::int32_t)>& meets) {
    if (lo > hi || !meets(hi)) return std::nullopt;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (meets(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

RectifyingLimit Ltpd(double pt, double beta, double pbar) {
    RectifyingLimit l;
    l.pt = pt;
    l.beta = beta;
    l.pbar = pbar;
    return l;
}

RectifyingLimit Aoql(double aoql, double pbar) {
    RectifyingLimit l;
    l.kind = RectifyingLimit::Kind::Aoql;
    l.aoql = aoql;
    l.pbar = pbar;
    return l;
}

bool SingleMeets(Lot& lot, const SinglePlan& plan, const RectifyingLimit& limit) {
    if (limit.kind == RectifyingLimit::Kind::Ltpd) return SingleOC(lot.ws, lot.N, plan, limit.pt) <= limit.beta;
    return SingleAOQL(lot.ws, lot.N, plan) <= limit.aoql;
}

bool DoubleMeets(Lot& lot, const DoublePlan& plan, const RectifyingLimit& limit) {
    if (limit.kind == RectifyingLimit::Kind::Ltpd) return DoubleOC(lot.ws, lot.N, plan, limit.pt) <= limit.beta;
    return DoubleAOQL(lot.ws, lot.N, plan) <= limit.aoql;
}

struct SingleCase {
    std::int32_t N;
    RectifyingLimit limit;
};

class LargeLotSingleCriterionTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(LargeLotSingleCriterionTest, MeetsTheLimitAndItsNeighboursAreNoBetter) {
    const SingleCase& k = GetParam();
    Lot lot(k.N);
    HypergeometricModel model(lot.ws, lot.N);
    const auto found = RectifyingSinglePlan(model, k.limit);
    ASSERT_TRUE(found.has_value());
    const SinglePlan plan = found->plan;
    EXPECT_TRUE(SingleMeets(lot, plan, k.limit));
    EXPECT_EQ(found->ati, SingleATI(lot.ws, lot.N, plan, k.limit.pbar));
    // One item less fails the limit: it would inspect fewer items.
    EXPECT_FALSE(SingleMeets(lot, {plan.n - 1, plan.c}, k.limit));
    for (const std::int32_t c : {plan.c - 1, plan.c + 1}) {
        if (c < 0) continue;
        // A plan inspects at least its sample: sizes beyond the ATI found cannot win.
        const auto up_to = static_cast<std::int32_t>(std::min<double>(lot.N - 1, found->ati + 1));
        const auto n = SmallestBisected(c + 1, up_to, [&](std::int32_t m) { return SingleMeets(lot, {m, c}, k.limit); });
        if (!n) continue;
        const double ati = SingleATI(lot.ws, lot.N, {*n, c}, k.limit.pbar);
        EXPECT_FALSE(std::tie(ati, *n, c) < std::tie(found->ati, plan.n, plan.c))
            << "c = " << c << " with n = " << *n << " inspects " << ati << " items against " << found->ati;
    }
}

INSTANTIATE_TEST_SUITE_P(Lots, LargeLotSingleCriterionTest,
                         ::testing::Values(SingleCase{10000, Ltpd(0.02, 0.10, 0.005)},
                                           SingleCase{100000, Ltpd(0.01, 0.10, 0.002)},
                                           SingleCase{1000000, Ltpd(0.004, 0.10, 0.001)},
                                           SingleCase{10000000, Ltpd(0.02, 0.05, 0.004)},
                                           SingleCase{10000, Aoql(0.02, 0.005)},
                                           SingleCase{100000, Aoql(0.01, 0.002)},
                                           SingleCase{1000000, Aoql(0.005, 0.001)},
                                           SingleCase{10000000, Aoql(0.03, 0.01)}));

struct DoubleCase {
    std::int32_t N;
    RectifyingLimit limit;
    std::int32_t faktor;
};

class LargeLotDoubleCriterionTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(LargeLotDoubleCriterionTest, MeetsTheLimitAndItsNeighboursAreNoBetter) {
    const DoubleCase& k = GetParam();
    Lot lot(k.N);
    HypergeometricModel model(lot.ws, lot.N);
    const auto found = RectifyingDoublePlan(model, k.limit, k.faktor, k.faktor);
    ASSERT_TRUE(found.has_value());
    const DoublePlan plan = found->plan;
    const std::int32_t f = k.faktor;
    EXPECT_EQ(plan.n2, f * plan.n1);
    EXPECT_TRUE(DoubleMeets(lot, plan, k.limit));
    EXPECT_EQ(found->ati, DoubleATI(lot.ws, lot.N, plan, k.limit.pbar));
    EXPECT_FALSE(DoubleMeets(lot, {plan.n1 - 1, f * (plan.n1 - 1), plan.c1, plan.c2, plan.c3}, k.limit));
    const auto in_family = [f](std::int32_t c1, std::int32_t c2, std::int32_t c3) {
        return c2 >= 1 && c1 >= 0 && c1 < c2 && c2 <= c3 && c3 <= (f + 1) * (c2 + 1) - 2 &&
               (c1 == 0 || c1 * (f + 1) < c3);
    };
    const std::int32_t last = (lot.N - 1) / (f + 1);
    for (const auto& [c1, c2, c3] : {std::tuple{plan.c1 - 1, plan.c2, plan.c3}, std::tuple{plan.c1 + 1, plan.c2, plan.c3},
                                     std::tuple{plan.c1, plan.c2 - 1, plan.c3}, std::tuple{plan.c1, plan.c2 + 1, plan.c3},
                                     std::tuple{plan.c1, plan.c2, plan.c3 - 1}, std::tuple{plan.c1, plan.c2, plan.c3 + 1}}) {
        if (!in_family(c1, c2, c3)) continue;
        const std::int32_t lo = std::max(c2, (c3 + f) / (f + 1));
        const auto up_to = static_cast<std::int32_t>(std::min<double>(last, found->ati + 1));
        const auto n1 = SmallestBisected(lo, up_to, [&](std::int32_t m) {
            return DoubleMeets(lot, {m, f * m, c1, c2, c3}, k.limit);
        });
        if (!n1) continue;
        const double ati = DoubleATI(lot.ws, lot.N, {*n1, f * *n1, c1, c2, c3}, k.limit.pbar);
        EXPECT_FALSE(std::tie(ati, *n1) < std::tie(found->ati, plan.n1))
            << "c1 = " << c1 << ", c2 = " << c2 << ", c3 = " << c3 << " with n1 = " << *n1 << " inspects " << ati
            << " items against " << found->ati;
    }
}

INSTANTIATE_TEST_SUITE_P(Lots, LargeLotDoubleCriterionTest,
                         ::testing::Values(DoubleCase{10000, Ltpd(0.02, 0.10, 0.005), 1},
                                           DoubleCase{100000, Ltpd(0.01, 0.10, 0.003), 2},
                                           DoubleCase{1000000, Ltpd(0.02, 0.10, 0.004), 1},
                                           DoubleCase{10000, Aoql(0.02, 0.005), 1},
                                           DoubleCase{20000, Aoql(0.03, 0.01), 2}));

// The prescribed acceptance number: the sample found meets the consumer's
// point, one item less does not.
TEST(LargeLotFixedAcceptanceNumber, SmallestSampleMeetsTheConsumersPoint) {
    struct Case {
        std::int32_t N, c, faktor;
        double pbeta, beta;
    };
    for (const Case& k : {Case{10000, 0, 1, 0.01, 0.10}, Case{1000000, 0, 2, 0.001, 0.10},
                          Case{1000000, 5, 1, 0.002, 0.05}, Case{10000000, 2, 3, 0.001, 0.10}}) {
        SCOPED_TRACE(::testing::Message() << "N=" << k.N << " c=" << k.c);
        Lot lot(k.N);
        HypergeometricModel model(lot.ws, lot.N);
        const auto single = SmallestSingleForC(model, k.c, k.pbeta, k.beta);
        ASSERT_TRUE(single.has_value());
        EXPECT_EQ(single->c, k.c);
        EXPECT_LE(SingleOC(lot.ws, lot.N, *single, k.pbeta), k.beta);
        EXPECT_GT(SingleOC(lot.ws, lot.N, {single->n - 1, k.c}, k.pbeta), k.beta);
        const auto dbl = SmallestDoubleForC(model, k.faktor, k.c, k.pbeta, k.beta);
        ASSERT_TRUE(dbl.has_value());
        const DoublePlan before{dbl->n1 - 1, k.faktor * (dbl->n1 - 1), k.c, k.c + 1, k.c + 1};
        EXPECT_EQ(*dbl, (DoublePlan{dbl->n1, k.faktor * dbl->n1, k.c, k.c + 1, k.c + 1}));
        EXPECT_LE(DoubleOC(lot.ws, lot.N, *dbl, k.pbeta), k.beta);
        EXPECT_GT(DoubleOC(lot.ws, lot.N, before, k.pbeta), k.beta);
    }
}

// Every factor's plan meets both design points, and none has a smaller
// average sample number at palpha than the one marked.
TEST(LargeLotBestFaktor, EveryPlanMeetsBothPointsAndTheMarkedOneHasTheSmallestAsn) {
    Lot lot(100000);
    const double palpha = 0.005, pbeta = 0.02, alpha = 0.05, beta = 0.10;
    const FaktorPlans plans = BestFaktorPlans(lot.ws, lot.N, palpha, pbeta, alpha, beta, 1, 5);
    ASSERT_TRUE(plans.best.has_value());
    const FaktorPlan& best = plans.rows[*plans.best];
    for (const FaktorPlan& row : plans.rows) {
        ASSERT_TRUE(row.plan.has_value()) << "faktor " << row.faktor;
        EXPECT_EQ(row.plan->n2, row.faktor * row.plan->n1);
        EXPECT_GE(static_cast<long double>(DoubleOC(lot.ws, lot.N, *row.plan, palpha)), 1.0L - alpha);
        EXPECT_LT(DoubleOC(lot.ws, lot.N, *row.plan, pbeta), beta);
        EXPECT_GE(row.asn_palpha, best.asn_palpha) << "faktor " << row.faktor;
    }
}

}  // namespace
}  // namespace stp::testing
