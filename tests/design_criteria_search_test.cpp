// The searches of the design criteria against exhaustive enumeration: for
// small lots every plan of the search space is evaluated with the program's
// measures, and each criterion's plan must be the best of them (the same
// plan with the same value), including ties and designs that no plan meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "design/criteria_model.h"
#include "design/criteria_search.h"
#include "design/double_search.h"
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

// The oracle's view of one plan: whether it meets the limit and its ATI(pbar).
bool SingleMeets(Lot& lot, const SinglePlan& plan, const RectifyingLimit& limit) {
    if (limit.kind == RectifyingLimit::Kind::Ltpd) return SingleOC(lot.ws, lot.N, plan, limit.pt) <= limit.beta;
    return SingleAOQL(lot.ws, lot.N, plan) <= limit.aoql;
}

bool DoubleMeets(Lot& lot, const DoublePlan& plan, const RectifyingLimit& limit) {
    if (limit.kind == RectifyingLimit::Kind::Ltpd) return DoubleOC(lot.ws, lot.N, plan, limit.pt) <= limit.beta;
    return DoubleAOQL(lot.ws, lot.N, plan) <= limit.aoql;
}

// Every single plan 0 ≤ c < n < N in the order of (ATI, n, c): the first
// that meets the limit is the best.
std::optional<RectifyingSingle> EnumerateSingle(Lot& lot, const RectifyingLimit& limit) {
    std::vector<RectifyingSingle> plans;
    for (std::int32_t n = 1; n < lot.N; ++n)
        for (std::int32_t c = 0; c < n; ++c) plans.push_back({{n, c}, SingleATI(lot.ws, lot.N, {n, c}, limit.pbar)});
    std::sort(plans.begin(), plans.end(), [](const RectifyingSingle& a, const RectifyingSingle& b) {
        return std::tie(a.ati, a.plan.n, a.plan.c) < std::tie(b.ati, b.plan.n, b.plan.c);
    });
    for (const RectifyingSingle& r : plans)
        if (SingleMeets(lot, r.plan, limit)) return r;
    return std::nullopt;
}

// Every double plan of the family with n2 = faktor·n1 for the factors
// given, in the order of (ATI, n1, faktor, c2, c3, c1): the first that
// meets the limit is the best.
std::optional<RectifyingDouble> EnumerateDouble(Lot& lot, const RectifyingLimit& limit, std::int32_t from,
                                                std::int32_t to) {
    std::vector<RectifyingDouble> plans;
    for (std::int32_t f = from; f <= to; ++f)
        for (std::int32_t n1 = 1; n1 * (f + 1) < lot.N; ++n1)
            for (std::int32_t c2 = 1; c2 <= n1; ++c2)
                for (std::int32_t c3 = c2; c3 <= (f + 1) * (c2 + 1) - 2 && c3 <= n1 * (f + 1); ++c3)
                    for (std::int32_t c1 = 0; c1 < c2 && (c1 == 0 || c1 * (f + 1) < c3); ++c1) {
                        const DoublePlan plan{n1, f * n1, c1, c2, c3};
                        plans.push_back({plan, f, DoubleATI(lot.ws, lot.N, plan, limit.pbar)});
                    }
    const auto key = [](const RectifyingDouble& r) {
        return std::make_tuple(r.ati, r.plan.n1, r.faktor, r.plan.c2, r.plan.c3, r.plan.c1);
    };
    std::sort(plans.begin(), plans.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (const RectifyingDouble& r : plans)
        if (DoubleMeets(lot, r.plan, limit)) return r;
    return std::nullopt;
}

RectifyingLimit Ltpd(double pt, double beta, double pbar) {
    RectifyingLimit l;
    l.kind = RectifyingLimit::Kind::Ltpd;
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

struct SingleCase {
    std::int32_t N;
    RectifyingLimit limit;
};

class SingleCriterionTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleCriterionTest, IsTheBestOfAllPlans) {
    const SingleCase& k = GetParam();
    Lot lot(k.N);
    HypergeometricModel model(lot.ws, lot.N);
    const auto expected = EnumerateSingle(lot, k.limit);
    const auto found = RectifyingSinglePlan(model, k.limit);
    ASSERT_EQ(found.has_value(), expected.has_value());
    if (!expected) return;
    EXPECT_EQ(found->plan, expected->plan);
    EXPECT_EQ(found->ati, expected->ati);  // the same computed value, bit for bit
}

INSTANTIATE_TEST_SUITE_P(
    Lots, SingleCriterionTest,
    ::testing::Values(
        // LTPD plans
        SingleCase{200, Ltpd(0.05, 0.10, 0.01)}, SingleCase{200, Ltpd(0.10, 0.10, 0.02)},
        SingleCase{200, Ltpd(0.03, 0.10, 0.015)}, SingleCase{150, Ltpd(0.04, 0.05, 0.02)},
        SingleCase{100, Ltpd(0.20, 0.10, 0.05)}, SingleCase{97, Ltpd(0.15, 0.20, 0.10)},
        // pbar = 0: every plan's ATI is its n; among the smallest samples the smallest c
        SingleCase{120, Ltpd(0.05, 0.10, 0.0)},
        // pt rounds to no nonconforming item: no plan can reject such a lot
        SingleCase{10, Ltpd(0.05, 0.10, 0.01)}, SingleCase{2, Ltpd(0.4, 0.10, 0.1)},
        // AOQL plans
        SingleCase{200, Aoql(0.02, 0.005)}, SingleCase{200, Aoql(0.05, 0.01)}, SingleCase{200, Aoql(0.01, 0.002)},
        SingleCase{120, Aoql(0.03, 0.0)}, SingleCase{60, Aoql(0.10, 0.02)}, SingleCase{150, Aoql(0.15, 0.1)},
        // no plan keeps the outgoing quality that low
        SingleCase{50, Aoql(1e-5, 0.0)}));

struct DoubleCase {
    std::int32_t N;
    RectifyingLimit limit;
    std::int32_t from, to;  // the factors
};

class DoubleCriterionTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleCriterionTest, IsTheBestOfAllPlans) {
    const DoubleCase& k = GetParam();
    Lot lot(k.N);
    HypergeometricModel model(lot.ws, lot.N);
    const auto expected = EnumerateDouble(lot, k.limit, k.from, k.to);
    const auto found = RectifyingDoublePlan(model, k.limit, k.from, k.to);
    ASSERT_EQ(found.has_value(), expected.has_value());
    if (!expected) return;
    EXPECT_EQ(found->plan, expected->plan);
    EXPECT_EQ(found->faktor, expected->faktor);
    EXPECT_EQ(found->ati, expected->ati);
}

INSTANTIATE_TEST_SUITE_P(
    Lots, DoubleCriterionTest,
    ::testing::Values(
        DoubleCase{60, Ltpd(0.10, 0.10, 0.02), 1, 1}, DoubleCase{60, Ltpd(0.10, 0.10, 0.02), 2, 2},
        DoubleCase{60, Ltpd(0.10, 0.10, 0.02), 3, 3}, DoubleCase{60, Ltpd(0.10, 0.10, 0.02), 1, 3},
        DoubleCase{50, Ltpd(0.20, 0.10, 0.06), 1, 3}, DoubleCase{48, Ltpd(0.15, 0.05, 0.0), 1, 2},
        DoubleCase{10, Ltpd(0.05, 0.10, 0.01), 1, 3},  // no plan
        DoubleCase{40, Aoql(0.05, 0.01), 1, 1}, DoubleCase{40, Aoql(0.05, 0.01), 2, 2},
        DoubleCase{40, Aoql(0.08, 0.02), 1, 3}, DoubleCase{36, Aoql(0.04, 0.0), 1, 3},
        DoubleCase{30, Aoql(1e-4, 0.0), 1, 3}));  // no plan

// The prescribed acceptance number: the smallest sample with L(pbeta) ≤ beta.
TEST(FixedAcceptanceNumber, SmallestSampleOfAllSizes) {
    struct Case {
        std::int32_t N, c, faktor;
        double pbeta, beta;
    };
    for (const Case& k : {Case{200, 0, 1, 0.05, 0.10}, Case{200, 2, 1, 0.05, 0.10}, Case{200, 1, 2, 0.08, 0.05},
                          Case{150, 4, 3, 0.10, 0.10}, Case{40, 0, 1, 0.02, 0.10}, Case{60, 3, 2, 0.30, 0.01},
                          Case{5, 3, 1, 0.5, 0.1}}) {
        SCOPED_TRACE(::testing::Message() << "N=" << k.N << " c=" << k.c << " faktor=" << k.faktor);
        Lot lot(k.N);
        HypergeometricModel model(lot.ws, lot.N);
        std::optional<std::int32_t> single, first;
        for (std::int32_t n = k.c + 1; n < k.N && !single; ++n)
            if (SingleOC(lot.ws, lot.N, {n, k.c}, k.pbeta) <= k.beta) single = n;
        for (std::int32_t n1 = k.c + 1; n1 * (k.faktor + 1) < k.N && !first; ++n1)
            if (DoubleOC(lot.ws, lot.N, {n1, k.faktor * n1, k.c, k.c + 1, k.c + 1}, k.pbeta) <= k.beta) first = n1;
        const auto s = SmallestSingleForC(model, k.c, k.pbeta, k.beta);
        ASSERT_EQ(s.has_value(), single.has_value());
        if (s) {
            EXPECT_EQ(*s, (SinglePlan{*single, k.c}));
        }
        const auto d = SmallestDoubleForC(model, k.faktor, k.c, k.pbeta, k.beta);
        ASSERT_EQ(d.has_value(), first.has_value());
        if (d) {
            EXPECT_EQ(*d, (DoublePlan{*first, k.faktor * *first, k.c, k.c + 1, k.c + 1}));
        }
    }
}

// Each factor's plan is the one of the double plan search as it walks step
// by step, its ASN the effort DoubleEffort computes, and the smallest ASN
// at palpha is marked (ties: at pbeta, then the smaller faktor).
TEST(BestFaktor, EachFactorsPlanAndTheSmallestAsn) {
    struct Case {
        std::int32_t N;
        double palpha, pbeta, alpha, beta;
    };
    for (const Case& k : {Case{4000, 0.01, 0.04, 0.05, 0.10}, Case{400, 0.02, 0.10, 0.05, 0.10},
                          Case{10, 0.01, 0.04, 0.05, 0.10}}) {
        SCOPED_TRACE(::testing::Message() << "N=" << k.N);
        Lot lot(k.N);
        const FaktorPlans plans = BestFaktorPlans(lot.ws, k.N, k.palpha, k.pbeta, k.alpha, k.beta, 1, 5);
        ASSERT_EQ(plans.rows.size(), 5u);
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i < 5; ++i) {
            const std::int32_t f = static_cast<std::int32_t>(i) + 1;
            const FaktorPlan& row = plans.rows[i];
            EXPECT_EQ(row.faktor, f);
            const DoubleSearchResult walk =
                WalkDoublePlansStepwise(lot.ws, {k.N, f, k.palpha, k.pbeta, k.alpha, k.beta}, {});
            ASSERT_EQ(row.plan.has_value(), walk.found);
            if (!walk.found) continue;
            const DoublePlan plan{walk.best.n, f * walk.best.n, walk.best.c1, walk.best.c2, walk.best.c3};
            EXPECT_EQ(*row.plan, plan);
            EXPECT_EQ(row.asn_palpha, DoubleEffort(lot.ws, k.N, plan, k.palpha).uncurtailed);
            EXPECT_EQ(row.asn_pbeta, DoubleEffort(lot.ws, k.N, plan, k.pbeta).uncurtailed);
            if (!best || std::tie(row.asn_palpha, row.asn_pbeta) <
                             std::tie(plans.rows[*best].asn_palpha, plans.rows[*best].asn_pbeta))
                best = i;
        }
        EXPECT_EQ(plans.best, best);
    }
}

// The search for the smallest size in a row whose probes may not fall in
// order: sizes certified only by their own probe are evaluated one by one.
TEST(SmallestMeeting, FindsTheFirstMeetingSizeWhereProbesCertifyOnlyThemselves) {
    // meets at 7 and from 30 on; every failure certifies only itself
    const auto probe = [](std::int32_t n) {
        detail::SizeProbe p;
        p.meets = n == 7 || n >= 30;
        p.fails_from = n;
        return p;
    };
    EXPECT_EQ(detail::SmallestMeeting(1, 100, 40, probe).size, 7);
    EXPECT_EQ(detail::SmallestMeeting(8, 100, 8, probe).size, 30);
    EXPECT_FALSE(detail::SmallestMeeting(8, 29, 8, probe).size.has_value());
    // failures that certify every smaller size: bisection alone, and the
    // bound below which all sizes fail clearly
    const auto ordered = [](std::int32_t n) {
        detail::SizeProbe p;
        p.meets = n >= 57;
        p.clear = n < 50;
        p.fails_from = p.clear ? 0 : n;
        return p;
    };
    const detail::SizeFound found = detail::SmallestMeeting(1, 1000, 1, ordered);
    EXPECT_EQ(found.size, 57);
    EXPECT_EQ(found.clear_below, 50);
}

}  // namespace
}  // namespace stp::testing
