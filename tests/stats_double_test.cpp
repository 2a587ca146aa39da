// Double sampling plan measures: OC, inspection effort, AOQ and AOQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats/double_plan.h"
#include "stats/double_plan_detail.h"
#include "stats/kernel.h"
#include "stats/errors.h"
#include "stats/single_plan.h"
#include "stats/workspace.h"
#include "support/aoql_walks.h"
#include "support/reference.h"

#include <boost/math/distributions/hypergeometric.hpp>

namespace stp {
namespace {

using testing::Bits;

struct Plan {
    std::int32_t N, n1, n2, c1, c2, c3;
};

std::string Describe(const Plan& s) {
    return "N=" + std::to_string(s.N) + " n1=" + std::to_string(s.n1) + " n2=" + std::to_string(s.n2) +
           " c1=" + std::to_string(s.c1) + " c2=" + std::to_string(s.c2) + " c3=" + std::to_string(s.c3);
}

// Records the diagnostics in the order they come.
class RecordingSink final : public DiagnosticSink {
public:
    struct Event {
        char kind;  // 'q' "+++ q=", 'm' "+++ mm=", 'r' "++++++"
        std::int32_t count;
        double p;
        bool operator==(const Event&) const = default;
    };
    void SupportBeyondLot(std::int32_t lo) override { events.push_back({'q', lo, 0.0}); }
    void DefectsAboveLot(std::int32_t D, double p) override { events.push_back({'m', D, p}); }
    void RemainderAllNonconforming() override { events.push_back({'r', 0, 0.0}); }
    std::vector<Event> events;
};

class DoublePlanTest : public ::testing::Test {
protected:
    void Size(std::int32_t N) { ws.SizeFor(N); }
    double OC(const Plan& s, double p) { return DoubleOC(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}, p); }
    double AOQ(const Plan& s, double p) { return DoubleAOQ(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}, p); }
    double AOQL(const Plan& s) { return DoubleAOQL(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}); }
    double Reference(const Plan& s) { return detail::DoubleAOQLReference(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}).value; }
    void Effort(const Plan& s, double p, double& uncurtailed, double& curtailed) {
        const DoubleEfforts efforts = DoubleEffort(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}, p);
        uncurtailed = efforts.uncurtailed;
        curtailed = efforts.curtailed;
    }

    // The fast AOQL has the literal walk's bits and raises its diagnostics in
    // the same order; returns the AOQL.
    double ExpectAoqlAsLiteralWalk(const Plan& s) {
        Size(s.N);
        sink.events.clear();
        const AoqlResult reference = detail::DoubleAOQLReference(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3});
        const auto reference_events = sink.events;
        sink.events.clear();
        const AoqlResult fast = DoubleAOQLWalk(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3});
        EXPECT_EQ(Bits(fast.value), Bits(reference.value)) << fast.value << " vs " << reference.value;
        // the lot quality of the maximum is the literal walk's, the lowest
        // one where the maximum occurs
        EXPECT_EQ(Bits(fast.p), Bits(reference.p)) << fast.p << " vs " << reference.p;
        EXPECT_EQ(reference.evaluations, s.N / 2 + 1);
        EXPECT_LE(fast.evaluations, reference.evaluations);
        EXPECT_EQ(sink.events, reference_events);
        return fast.value;
    }

    // Valid plans drawn by `plan_of` from a fixed seed, each against the
    // literal walk; one failing plan is enough to see a fault.
    using Draw = std::function<std::int32_t(std::int32_t lo, std::int32_t hi)>;
    void ExpectGeneratedAoqlsAsLiteralWalk(std::uint32_t seed, int rounds, const std::function<Plan(const Draw&)>& plan_of) {
        std::mt19937 gen(seed);
        const Draw draw = [&gen](std::int32_t lo, std::int32_t hi) {
            return std::uniform_int_distribution<std::int32_t>(lo, hi)(gen);
        };
        for (int round = 0; round < rounds; ++round) {
            const Plan s = plan_of(draw);
            SCOPED_TRACE(Describe(s));
            ExpectAoqlAsLiteralWalk(s);
            if (HasFailure()) return;
        }
    }

    Workspace ws;
    RecordingSink sink;

    void SetUp() override { ws.sink = &sink; }
};

// |a - b| within `ulps` units in the last place of b.
::testing::AssertionResult WithinUlps(double a, double b, int ulps) {
    const double tol = ulps * std::numeric_limits<double>::epsilon() * std::fabs(b);
    if (std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " differs from " << b << " by " << std::fabs(a - b)
                                         << " (allowed " << tol << ")";
}

// ---------------------------------------------------------------------------
// The small worked plan: N = 10, n1 = n2 = 2, c1 = 0, c2 = 1, c3 = 1.

constexpr Plan kSmall{10, 2, 2, 0, 1, 1};

TEST_F(DoublePlanTest, SmallPlanAtThreeTenthsGivesExactFractions) {
    Size(10);
    // D = 3; x1 = 0 and x1 = 1 have 7/15 each; after x1 = 1 a clean second
    // sample has 15/28.
    EXPECT_TRUE(WithinUlps(OC(kSmall, 0.3), 43.0 / 60.0, 4));
    EXPECT_TRUE(WithinUlps(AOQ(kSmall, 0.3), 44.0 / 225.0, 4));
    double uncurtailed = 0.0, curtailed = 0.0;
    Effort(kSmall, 0.3, uncurtailed, curtailed);
    EXPECT_TRUE(WithinUlps(uncurtailed, 44.0 / 15.0, 4));
    EXPECT_TRUE(WithinUlps(curtailed, 169.0 / 60.0, 8));
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(DoublePlanTest, SmallPlanAoqlIsTheValueAtFourTenths) {
    Size(10);
    const double aoql = AOQL(kSmall);
    EXPECT_TRUE(WithinUlps(aoql, 62.0 / 315.0, 4));
    EXPECT_EQ(Bits(aoql), Bits(AOQ(kSmall, 0.4)));
    EXPECT_EQ(Bits(aoql), Bits(Reference(kSmall)));
}

TEST_F(DoublePlanTest, WholeLotNonconformingRejectsAndShowsTheMessageOncePerSecondSampleCount) {
    Size(10);
    EXPECT_EQ(OC(kSmall, 1.0), 0.0);
    EXPECT_TRUE(sink.events.empty());
    double uncurtailed = 0.0, curtailed = 0.0;
    Effort(kSmall, 1.0, uncurtailed, curtailed);
    EXPECT_EQ(uncurtailed, 2.0);
    EXPECT_TRUE(WithinUlps(curtailed, 2.0, 4));
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].kind, 'r');

    // c2 - c1 = 3 counts lead to a second sample: three messages.
    sink.events.clear();
    Size(20);
    Effort({20, 5, 5, 0, 3, 4}, 1.0, uncurtailed, curtailed);
    EXPECT_EQ(uncurtailed, 5.0);  // no first sample of 5 holds only 1 … 3
    EXPECT_TRUE(WithinUlps(curtailed, 4.0, 4));  // stops at the 4th item
    EXPECT_EQ(sink.events, (std::vector<RecordingSink::Event>(3, {'r', 0, 0.0})));
}

TEST_F(DoublePlanTest, CleanLotIsAcceptedAndPassesNoNonconformingItems) {
    for (const Plan& s : {kSmall, Plan{4000, 99, 99, 0, 3, 4}, Plan{4000, 300, 200, 25, 40, 60}}) {
        SCOPED_TRACE(Describe(s));
        Size(s.N);
        EXPECT_TRUE(WithinUlps(OC(s, 0.0), 1.0, 4));
        EXPECT_EQ(Bits(AOQ(s, 0.0)), Bits(0.0));
        double uncurtailed = -5.0, curtailed = -5.0;
        Effort(s, 0.0, uncurtailed, curtailed);
        EXPECT_EQ(uncurtailed, static_cast<double>(s.n1));
        EXPECT_TRUE(WithinUlps(curtailed, s.n1, 4));
    }
}

TEST_F(DoublePlanTest, FewNonconformingItemsNeedNoSecondSample) {
    // D <= c1: the lot is always accepted after the first sample, and the
    // second-sample table is left alone.
    const Plan s{200, 20, 40, 3, 5, 7};
    Size(s.N);
    for (std::int32_t i = 0; i <= s.N; ++i) ws.secondary.Set(i, 7.5);
    for (double p : {0.0, 0.005, 0.01, 0.015}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(WithinUlps(OC(s, p), 1.0, 8));
    }
    for (std::int32_t i = 0; i <= s.N; ++i) ASSERT_EQ(ws.secondary.Get(i), 7.5) << i;
    EXPECT_LT(OC(s, 0.04), 1.0);  // D = 8: rejection possible
}

TEST_F(DoublePlanTest, LotQualityAboveOneReportsOnlyWhenTheCountExceedsTheLot) {
    Size(10);
    // 10 * 1.04 rounds to 10: invalid p, but no message.
    EXPECT_EQ(OC(kSmall, 1.04), -1.0);
    EXPECT_TRUE(sink.events.empty());
    // 10 * 1.06 rounds to 11 > N: "+++ mm=" with D and p, then -1.
    EXPECT_EQ(OC(kSmall, 1.06), -1.0);
    EXPECT_EQ(sink.events, (std::vector<RecordingSink::Event>{{'m', 11, 1.06}}));
    // The AOQ shows nothing.
    sink.events.clear();
    EXPECT_EQ(AOQ(kSmall, 1.06), -1.0);
    EXPECT_TRUE(sink.events.empty());
}

// ---------------------------------------------------------------------------
// The default plan n1 = n2 = 99, c1 = 0, c2 = 3, c3 = 4 at N = 4000.

constexpr Plan kDefault{4000, 99, 99, 0, 3, 4};

TEST_F(DoublePlanTest, DefaultPlanAtTheDesignPoints) {
    Size(kDefault.N);
    EXPECT_NEAR(OC(kDefault, 0.01), 0.9503175142, 5e-11);
    EXPECT_NEAR(OC(kDefault, 0.04), 0.0969033736, 5e-11);

    struct Row {
        double p, uncurtailed, curtailed;
    };
    for (const Row& r : {Row{0.01, 160.2, 158.9}, Row{0.04, 140.4, 105.2}}) {
        SCOPED_TRACE(r.p);
        double uncurtailed = 0.0, curtailed = 0.0;
        Effort(kDefault, r.p, uncurtailed, curtailed);
        EXPECT_NEAR(uncurtailed, r.uncurtailed, 0.05);
        EXPECT_NEAR(curtailed, r.curtailed, 0.05);
    }
}

TEST_F(DoublePlanTest, DefaultPlanAoqlLiesAtSeventyThreeNonconformingItems) {
    Size(kDefault.N);
    const double aoql = AOQL(kDefault);
    EXPECT_NEAR(aoql, 0.012394, 5e-7);
    const double at73 = AOQ(kDefault, LotQuality(kDefault.N, 73));
    EXPECT_EQ(Bits(aoql), Bits(at73));
    EXPECT_GT(at73, AOQ(kDefault, LotQuality(kDefault.N, 72)));
    EXPECT_GT(at73, AOQ(kDefault, LotQuality(kDefault.N, 74)));
}

// ---------------------------------------------------------------------------
// Plan validity.

TEST_F(DoublePlanTest, InvalidPlansGiveMinusOneAndWriteNothing) {
    struct Row {
        const char* rule;
        Plan plan;
        double p;
    };
    const Row rows[] = {
        {"c1 < 0", {20, 5, 5, -1, 3, 4}, 0.2},
        {"c2 = c1", {20, 5, 5, 2, 2, 4}, 0.2},
        {"c2 > n1", {20, 5, 5, 1, 6, 6}, 0.2},
        {"c3 < c2", {20, 5, 5, 1, 3, 2}, 0.2},
        {"c3 > n1 + n2", {20, 5, 5, 1, 3, 11}, 0.2},
        {"n2 = 0", {20, 5, 0, 1, 3, 4}, 0.2},
        {"n1 = 0", {20, 0, 5, 0, 0, 4}, 0.2},
        {"n1 + n2 = N", {20, 10, 10, 1, 3, 4}, 0.2},
        {"n1 + n2 > N", {20, 15, 10, 1, 3, 4}, 0.2},
        {"n1 + n2 beyond 32 bits", {20, 5, 2147483647, 1, 3, 4}, 0.2},
        {"p < 0", {20, 5, 5, 1, 3, 4}, -0.01},
        {"p > 1", {20, 5, 5, 1, 3, 4}, 1.01},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        Size(20);
        for (std::int32_t i = 0; i <= 20; ++i) {
            ws.primary.Set(i, 3.25);
            ws.secondary.Set(i, 3.25);
        }
        EXPECT_EQ(OC(r.plan, r.p), -1.0);
        EXPECT_EQ(AOQ(r.plan, r.p), -1.0);
        if (r.p >= 0.0 && r.p <= 1.0) {
            const double aoql = AOQL(r.plan);
            EXPECT_EQ(Bits(aoql), Bits(0.0));
            EXPECT_EQ(Bits(Reference(r.plan)), Bits(0.0));
        }
        for (std::int32_t i = 0; i <= 20; ++i) {
            ASSERT_EQ(ws.primary.Get(i), 3.25) << i;
            ASSERT_EQ(ws.secondary.Get(i), 3.25) << i;
        }
    }
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(DoublePlanTest, PlansAtTheValidityLimitsAreEvaluated) {
    struct Row {
        const char* limit;
        Plan plan;
        double p;
    };
    const Row rows[] = {
        {"c1 = 0", {20, 5, 5, 0, 3, 4}, 0.2},       {"c2 = c1 + 1", {20, 5, 5, 1, 2, 4}, 0.2},
        {"c2 = n1", {20, 5, 5, 1, 5, 6}, 0.2},      {"c3 = c2", {20, 5, 5, 1, 3, 3}, 0.2},
        {"c3 = n1 + n2", {20, 5, 5, 1, 3, 10}, 0.2}, {"n1 + n2 = N - 1", {20, 10, 9, 1, 3, 4}, 0.2},
        {"n1 = n2 = 1", {20, 1, 1, 0, 1, 1}, 0.2},  {"p = 0", {20, 5, 5, 1, 3, 4}, 0.0},
        {"p = 1", {20, 5, 5, 1, 3, 4}, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.limit);
        Size(20);
        const double oc = OC(r.plan, r.p);
        EXPECT_GE(oc, 0.0);
        EXPECT_LE(oc, 1.0 + 1e-15);
        EXPECT_GE(AOQ(r.plan, r.p), 0.0);
        EXPECT_GT(AOQL(r.plan), 0.0);
    }
}

// ---------------------------------------------------------------------------
// Inspection effort of plans outside the usual range.

TEST_F(DoublePlanTest, SamplesThatCannotStopEarlyCountInFull) {
    Size(10);
    // First sample: c2 = n1 - 1, so it stops only at its last item anyway.
    // Second sample: c3 - k >= n2 for both k, inspected in full.
    const Plan s{10, 3, 2, 0, 2, 4};
    double uncurtailed = 0.0, curtailed = 0.0;
    Effort(s, 0.3, uncurtailed, curtailed);
    EXPECT_TRUE(WithinUlps(curtailed, uncurtailed, 8));

    // The same with c2 = n1: the first sample can never be rejected early.
    const Plan t{10, 3, 2, 0, 3, 5};
    Effort(t, 0.3, uncurtailed, curtailed);
    EXPECT_TRUE(WithinUlps(curtailed, uncurtailed, 8));
    EXPECT_GT(uncurtailed, 3.0);
}

// The curtailed effort summed term by term, each second sample's effort
// computed on its own, with the diagnostics in the order they come.
double TermByTermCurtailedEffort(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const auto [n1, n2, c1, c2, c3] = plan;
    const std::int32_t D = DefectCount(N, p);
    double P2 = 0.0;
    HypergeometricDistribution(N, D, n1, c1 + 1, c2, ws.secondary, P2, ws.Sink());
    double curtailed = c2 >= n1 ? (n1 < N ? n1 : -1.0) : SingleCurtailedEffort(ws, N, {n1, c2}, p);
    const std::int32_t rest = N - n1;
    for (std::int32_t k = c1 + 1; k <= c2; ++k) {
        const double q = static_cast<double>(static_cast<long double>(D - k) / static_cast<long double>(rest));
        if (q >= 1.0) ws.Sink().RemainderAllNonconforming();
        const std::int32_t c = c3 - k;
        const double term = c >= n2 ? (n2 < rest && q >= 0.0 && q <= 1.0 ? n2 : -1.0)
                                    : SingleCurtailedEffort(ws, rest, {n2, c}, q);
        curtailed = static_cast<double>(curtailed + static_cast<long double>(term) * ws.secondary.Get(k));
    }
    return curtailed;
}

// Second samples formed four at a time, and counts too improbable to move
// the sum passed over: the bits of the term-by-term sum, and its
// diagnostics. Plans with more counts than one group of second samples,
// with counts whose second sample is taken in full, with counts above the
// lot's nonconforming items and with remainders that are all nonconforming.
TEST_F(DoublePlanTest, CurtailedEffortHasTheBitsOfTheTermByTermSum) {
    struct Case {
        Plan plan;
        double p;
    };
    const Case cases[] = {
        {{1000000, 60000, 60000, 0, 150, 262}, 0.0005},  // most counts improbable
        {{1000000, 60000, 60000, 0, 150, 262}, 0.0006},
        {{1000000, 20000, 40000, 3, 90, 200}, 0.004},    // an acceptance number above n2 for no count
        {{200000, 3000, 120, 0, 100, 210}, 0.03},        // c3 - k at or above n2 for the first counts
        {{5000, 400, 400, 10, 80, 150}, 0.01},           // counts above D = 50
        {{20, 5, 4, 0, 5, 8}, 0.9},                      // remainders all nonconforming
        {{4000, 99, 99, 0, 3, 4}, 0.04},
    };
    for (const Case& c : cases) {
        const Plan& s = c.plan;
        SCOPED_TRACE(Describe(s) + " p=" + std::to_string(c.p));
        Size(s.N);
        sink.events.clear();
        const double want = TermByTermCurtailedEffort(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}, c.p);
        const auto want_events = sink.events;
        sink.events.clear();
        Workspace fresh;
        fresh.SizeFor(s.N);
        fresh.sink = &sink;
        const double got = DoubleEffort(fresh, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3}, c.p).curtailed;
        EXPECT_EQ(Bits(got), Bits(want)) << got << " vs " << want;
        EXPECT_EQ(sink.events, want_events);
    }
}

TEST_F(DoublePlanTest, EffortOfInvalidArgumentsPassesMinusOneValuesOn) {
    Size(10);
    // p > 1 (D = 12): the first-sample probabilities are -1 as a sum and zero
    // as entries; every sample term is invalid; each count from c1 + 1 to c2
    // leaves more nonconforming items than items.
    double uncurtailed = 0.0, curtailed = 0.0;
    Effort({10, 3, 2, 0, 3, 4}, 1.2, uncurtailed, curtailed);
    EXPECT_EQ(uncurtailed, 3.0 + 2.0 * -1.0);
    EXPECT_EQ(curtailed, -1.0);
    EXPECT_EQ(sink.events, (std::vector<RecordingSink::Event>(3, {'r', 0, 0.0})));
}

TEST_F(DoublePlanTest, EffortOfAFirstSampleOfTheWholeLotDividesByZero) {
    Size(10);
    double uncurtailed = 0.0, curtailed = 0.0;
    try {
        Effort({10, 10, 2, 0, 1, 2}, 0.3, uncurtailed, curtailed);
        FAIL() << "no error";
    } catch (const DivisionByZeroError& e) {
        EXPECT_STREQ(e.divisor, "N - n1");
    }
}

TEST_F(DoublePlanTest, EffortBeyondTheTableIsARangeError) {
    Size(10);
    double uncurtailed = 0.0, curtailed = 0.0;
    EXPECT_THROW(Effort({10, 5, 2, 0, 12, 12}, 0.3, uncurtailed, curtailed), RangeError);
}

// ---------------------------------------------------------------------------
// The fast AOQL against the literal walk, bit for bit, with the diagnostics.

TEST_F(DoublePlanTest, AoqlMatchesTheLiteralWalkBitForBit) {
    const Plan plans[] = {
        kSmall,
        {11, 2, 2, 0, 1, 1},           // odd N: the last quality is 5/11
        {13, 3, 3, 0, 2, 3},
        {4000, 99, 99, 0, 3, 4},
        {4001, 99, 99, 0, 3, 4},
        {1000, 1, 1, 0, 1, 2},         // always accepted: the maximum at the upper end
        {999, 1, 1, 0, 1, 2},          // the same, odd N
        {5001, 200, 300, 60, 150, 400},  // nearly always accepted
        {999, 400, 598, 0, 1, 1},      // n1 + n2 = N - 1: the maximum at D = 1
        {1000, 900, 99, 0, 1, 1},
        {20000, 300, 300, 25, 40, 60}, // first-sample starts of 21 and more
        {100003, 100, 200, 2, 5, 8},
        {100000, 20, 40, 3, 6, 15},
        {99999, 300, 300, 0, 1, 1},
        {1000000, 99, 99, 0, 3, 4},
        {999999, 30, 60, 1, 4, 6},
    };
    for (const Plan& s : plans) {
        SCOPED_TRACE(Describe(s));
        EXPECT_GT(ExpectAoqlAsLiteralWalk(s), 0.0);
    }
}

TEST_F(DoublePlanTest, AoqlMatchesTheLiteralWalkOnGeneratedPlans) {
    // Valid plans of every shape on small lots, drawn with a fixed seed.
    ExpectGeneratedAoqlsAsLiteralWalk(20240611, 200, [](const Draw& draw) {
        Plan s{};
        s.N = draw(10, 500);
        s.n1 = draw(1, s.N - 2);
        s.n2 = draw(1, s.N - 1 - s.n1);
        s.c1 = draw(0, std::min(s.n1 - 1, 12));
        s.c2 = draw(s.c1 + 1, std::min(s.n1, s.c1 + 8));
        s.c3 = draw(s.c2, std::min(s.n1 + s.n2, s.c2 + 12));
        return s;
    });
}

TEST_F(DoublePlanTest, AoqlOfLargeSecondSamplesMatchesTheLiteralWalk) {
    // Plans whose evaluation passes over a thousand sample items and more:
    // the walk encloses the AOQ and computes only where the maximum may lie.
    const Plan plans[] = {
        {20000, 300, 600, 5, 20, 40},
        {20001, 267, 534, 0, 24, 50},
        {8000, 1500, 3000, 2, 9, 30},  // second samples of lots mostly inspected
        {3000, 40, 1200, 0, 2, 3},
    };
    for (const Plan& s : plans) {
        SCOPED_TRACE(Describe(s));
        EXPECT_GT(ExpectAoqlAsLiteralWalk(s), 0.0);
    }
    ExpectGeneratedAoqlsAsLiteralWalk(20261216, 40, [](const Draw& draw) {
        Plan s{};
        s.N = draw(1000, 3000);
        s.n1 = draw(20, s.N / 3);
        s.n2 = draw(s.N / 10, s.N - 1 - s.n1);
        s.c1 = draw(0, std::min(s.n1 - 1, 10));
        s.c2 = draw(s.c1 + 1, std::min(s.n1, s.c1 + 20));
        s.c3 = draw(s.c2, std::min(s.n1 + s.n2, s.c2 + 30));
        return s;
    });
}

TEST_F(DoublePlanTest, AoqlKeepsTheKernelDiagnosticsOfLargeSecondSamples) {
    // 2 n1 + n2 well above 1.5 N: at the upper lot qualities the lot left
    // after a clean first sample cannot hold the nonconforming items, and the
    // kernel reports this; the fast walk must report the same, in order.
    for (const Plan& s : {Plan{100, 60, 39, 0, 2, 5}, Plan{101, 60, 40, 0, 3, 3}, Plan{1000, 600, 380, 1, 5, 9}}) {
        SCOPED_TRACE(Describe(s));
        ExpectAoqlAsLiteralWalk(s);
        EXPECT_FALSE(sink.events.empty()) << "the plan raises no diagnostic";  // the fast walk's, equal to the literal's
    }
}

TEST_F(DoublePlanTest, AoqlEvaluatesOnlyAFewLotQualitiesOfALargeLot) {
    const Plan s{1000000, 99, 99, 0, 3, 4};
    Size(s.N);
    const AoqlResult walk = DoubleAOQLWalk(ws, s.N, {s.n1, s.n2, s.c1, s.c2, s.c3});
    EXPECT_EQ(walk.value, AOQL(s));
    EXPECT_GT(walk.evaluations, 0);
    EXPECT_LT(walk.evaluations, (s.N / 2 + 1) / 100);
}

// With a test of the printed digits the walk may end on an enclosure of the
// maximum: its value then lies at or below the full walk's and prints alike.
// A test that never holds leaves the full walk as it is.
TEST_F(DoublePlanTest, AoqlWalkEndsOnAnEnclosureOnlyWhereItPrintsAlike) {
    const PrintsAlike never = [](double, double) { return false; };
    int ended_on_enclosure = 0;
    for (const Plan& s : {Plan{1000000, 20000, 40000, 2, 30, 70}, Plan{1000000, 60000, 60000, 0, 12, 40},
                          Plan{300000, 9000, 27000, 1, 20, 50}, Plan{1000000, 80, 160, 1, 3, 5}}) {
        SCOPED_TRACE(Describe(s));
        Size(s.N);
        const DoublePlan plan{s.n1, s.n2, s.c1, s.c2, s.c3};
        ended_on_enclosure += testing::ExpectWalkAsFarAsItPrints(
            DoubleAOQLWalk(ws, s.N, plan), DoubleAOQLWalk(ws, s.N, plan, never),
            DoubleAOQLWalk(ws, s.N, plan, testing::SameSevenDecimals));
    }
    EXPECT_GE(ended_on_enclosure, 3);
}

// ---------------------------------------------------------------------------
// Independent check: the measures from Boost.Math's hypergeometric pdf.

long double Pdf(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    if (x < std::max<std::int64_t>(0, n + D - N) || x > std::min(n, D)) return 0.0L;
    const boost::math::hypergeometric_distribution<double> h(static_cast<unsigned>(D), static_cast<unsigned>(n),
                                                             static_cast<unsigned>(N));
    return boost::math::pdf(h, static_cast<unsigned>(x));
}

// Expected items inspected of a single sample (n, c) stopped at the
// (c + 1)-th nonconforming item.
long double CurtailedSample(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t c) {
    return static_cast<long double>(testing::CurtailedEffortReference(N, D, n, c));
}

struct Direct {
    long double oc = 0, aoq = 0, uncurtailed = 0, curtailed = 0;
};

Direct DirectMeasures(const Plan& s, std::int64_t D, bool efforts) {
    Direct r;
    for (std::int64_t x = 0; x <= std::min<std::int64_t>(D, s.c1); ++x) {
        const long double h = Pdf(s.N, D, s.n1, x);
        r.oc += h;
        r.aoq += h * (D - x) / static_cast<long double>(s.N - x);
    }
    long double second = 0;
    for (std::int64_t k = s.c1 + 1; k <= s.c2; ++k) {
        const long double h = Pdf(s.N, D, s.n1, k);
        if (h == 0) continue;
        second += h;
        for (std::int64_t y = 0; y <= s.c3 - k; ++y) {
            const long double g = Pdf(s.N - s.n1, D - k, s.n2, y);
            r.oc += h * g;
            r.aoq += h * g * (D - k - y) / static_cast<long double>(s.N - k - y);
        }
        if (efforts) r.curtailed += h * CurtailedSample(s.N - s.n1, D - k, s.n2, s.c3 - k);
    }
    r.uncurtailed = s.n1 + s.n2 * second;
    if (efforts) r.curtailed += CurtailedSample(s.N, D, s.n1, s.c2);
    return r;
}

::testing::AssertionResult Close(double got, long double want, double rel) {
    const long double tol = rel * std::fabs(want) + 1e-300L;
    if (std::fabs(static_cast<long double>(got) - want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " vs " << static_cast<double>(want) << " (rel. difference "
                                         << static_cast<double>(std::fabs(got - want) / std::fabs(want)) << ")";
}

TEST_F(DoublePlanTest, MeasuresAgreeWithADirectSumOfHypergeometricProbabilities) {
    struct Row {
        Plan plan;
        std::vector<double> p;
        bool efforts;
    };
    const Row rows[] = {
        {kSmall, {0.1, 0.3, 0.5, 0.7}, true},
        {{4000, 99, 99, 0, 3, 4}, {0.001, 0.01, 0.02, 0.04, 0.1}, true},
        {{100, 10, 20, 1, 3, 5}, {0.05, 0.2, 0.5, 0.9}, true},
        {{50, 20, 29, 0, 5, 12}, {0.3, 0.7}, true},   // n1 + n2 = N - 1
        {{200, 10, 30, 2, 10, 15}, {0.1, 0.3}, true}, // c2 = n1
        {{60, 10, 5, 1, 4, 9}, {0.2, 0.4}, true},     // c3 - k >= n2 for some k
        {{1000, 50, 100, 2, 6, 9}, {0.02, 0.05, 0.08}, true},
        {{5000, 300, 300, 25, 40, 60}, {0.1, 0.15}, true},  // starts of 21 and more
        {{100000, 500, 1000, 5, 12, 20}, {0.01, 0.02}, false},
        {{1000000, 2000, 2000, 10, 30, 40}, {0.004, 0.008, 0.012}, false},
        {{1000000, 99, 99, 0, 3, 4}, {0.01, 0.04}, true},
    };
    for (const Row& r : rows) {
        Size(r.plan.N);
        for (double p : r.p) {
            SCOPED_TRACE(Describe(r.plan) + " p=" + std::to_string(p));
            const auto D = static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(r.plan.N) * p));
            const Direct want = DirectMeasures(r.plan, D, r.efforts);
            EXPECT_TRUE(Close(OC(r.plan, p), want.oc, 1e-11));
            EXPECT_TRUE(Close(AOQ(r.plan, p), want.aoq, 1e-11));
            double uncurtailed = 0.0, curtailed = 0.0;
            Effort(r.plan, p, uncurtailed, curtailed);
            EXPECT_TRUE(Close(uncurtailed, want.uncurtailed, 1e-11));
            if (r.efforts) {
                EXPECT_TRUE(Close(curtailed, want.curtailed, 1e-10));
            }
        }
    }
}


}  // namespace
}  // namespace stp
