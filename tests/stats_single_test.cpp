// Measures of a single sampling plan: OC, curtailed inspection effort, AOQ
// and AOQL.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "stats/kernel.h"
#include "stats/errors.h"
#include "stats/scaled.h"
#include "stats/single_plan.h"
#include "support/aoql_walks.h"
#include "support/reference.h"

#include <boost/math/special_functions/gamma.hpp>

namespace stp {
namespace {

using testing::ErrorInEps;
using LD = long double;

using testing::Bits;

class SinglePlanTest : public ::testing::Test {
protected:
    Workspace& For(std::int32_t N) {
        ws_.SizeFor(N);
        return ws_;
    }
    Workspace ws_;
};

// ---------------------------------------------------------------------------
// SingleOC

TEST_F(SinglePlanTest, OCWorkedValues) {
    struct Case {
        std::int32_t N, n, c;
        double p;
        long double expected;
    };
    const Case cases[] = {
        {10, 4, 1, 0.3, 2.0L / 3},  // D = 3
        {10, 4, 3, 0.3, 1.0L},      // c ≥ D
        {10, 4, 0, 0.0, 1.0L},      // D = 0
        {10, 4, 1, 1.0, 0.0L},      // D = 10: the sample always holds 4
        {10, 4, 4, 0.3, 1.0L},      // c ≥ n
        {10, 4, 1, 0.25, 13.0L / 15},  // D = 2 (a half goes to the even neighbour)
        {10, 4, 1, 0.35, 2.0L / 3},    // D = 3, not 4
        {10, 9, 2, 0.5, 0.0L},      // D = 5: the support of a sample of 9 starts at 4 > c
        {10, 9, 4, 0.5, 0.5L},      // lo = 4: P(X = 4) = C(5,4)C(5,5)/C(10,9)
        {10, 4, 0, 0.1, 0.6L},      // D = 1
    };
    for (const auto& c : cases) {
        const double got = SingleOC(For(c.N), c.N, {c.n, c.c}, c.p);
        if (c.expected == 0.0L || c.expected == 1.0L)
            EXPECT_EQ(got, static_cast<double>(c.expected)) << c.N << " " << c.n << " " << c.c << " " << c.p;
        else
            EXPECT_LE(ErrorInEps(got, c.expected), 4.0) << c.N << " " << c.n << " " << c.c << " " << c.p;
    }
}

TEST_F(SinglePlanTest, OCOfTheDefaultPlan) {
    Workspace& ws = For(4000);
    EXPECT_NEAR(SingleOC(ws, 4000, {196, 4}, 0.01), 0.956170, 5e-7);
    EXPECT_NEAR(SingleOC(ws, 4000, {196, 4}, 0.04), 0.098586, 5e-7);
}

TEST_F(SinglePlanTest, InvalidPlansAndLotQualities) {
    struct Case {
        std::int32_t N, n, c;
        double p;
    };
    const Case invalid[] = {
        {10, 10, 1, 0.3},   // n = N
        {10, 11, 1, 0.3},   // n > N
        {10, 4, 1, 1.5},    // D = 15 is derived first, then p > 1 fails
        {10, 4, 1, -0.1},   // p < 0
        {10, 4, 1, 1.0000001},
    };
    for (const auto& c : invalid) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        Workspace& ws = For(c.N);
        EXPECT_EQ(SingleOC(ws, c.N, {c.n, c.c}, c.p), -1.0);
        EXPECT_EQ(SingleCurtailedEffort(ws, c.N, {c.n, c.c}, c.p), -1.0);
        EXPECT_EQ(SingleAOQ(ws, c.N, {c.n, c.c}, c.p), -1.0);
    }
    // c ≥ n: the OC is 1, the curtailed effort is undefined
    Workspace& ws = For(10);
    EXPECT_EQ(SingleOC(ws, 10, {4, 4}, 0.3), 1.0);
    EXPECT_EQ(SingleCurtailedEffort(ws, 10, {4, 4}, 0.3), -1.0);
    EXPECT_EQ(SingleCurtailedEffort(ws, 10, {4, 5}, 0.3), -1.0);
    // the boundaries themselves are valid
    EXPECT_EQ(SingleOC(ws, 10, {9, 0}, 0.0), 1.0);
    EXPECT_EQ(SingleOC(ws, 10, {9, 0}, 1.0), 0.0);
}

TEST_F(SinglePlanTest, DefectCountOutsideTheIntegerRangeEndsTheRunBeforeTheValidityTest) {
    Workspace& ws = For(10);
    // N·p = 3e9 does not fit: a range error, not the invalid value
    EXPECT_THROW(SingleOC(ws, 2000000000, {10, 1}, 1.5), RangeError);
    EXPECT_THROW(SingleCurtailedEffort(ws, 2000000000, {10, 1}, 1.5), RangeError);
    EXPECT_THROW(SingleAOQ(ws, 2000000000, {10, 1}, -1.5), RangeError);
}

TEST_F(SinglePlanTest, TableIndexPastTheLotIsARangeError) {
    // the kernel writes counts 0 … c; c beyond the table's last index N
    Workspace& ws = For(10);
    EXPECT_THROW(SingleAOQ(ws, 10, {4, 12}, 0.3), RangeError);
    // a table sized for a smaller lot than the one passed
    Workspace& small = For(20);
    EXPECT_THROW(SingleOC(small, 1000, {100, 30}, 0.5), RangeError);
}

struct PlanLot {
    std::int32_t N, n, c;
    double p;
};
// Lots from 50 to 2·10^9, samples past 170, acceptance numbers up to 600.
const PlanLot kPlanLots[] = {
    {50, 10, 1, 0.1},           {1000, 100, 3, 0.02},        {4000, 196, 4, 0.01},      {4000, 196, 4, 0.04},
    {4000, 196, 4, 0.3},        {4001, 1000, 40, 0.05},      {100000, 500, 10, 0.02},   {100000, 3000, 60, 0.02},
    {1000000, 3900, 7, 0.001},  {1000000, 3900, 7, 0.003},   {1000000, 20, 1, 0.05},    {10000000, 196, 4, 0.02},
    {10000000, 20000, 600, 0.03}, {1000000000, 5000, 50, 0.01}, {2147483646, 1000, 10, 0.01},
    {5812, 4645, 600, 0.24692609559260814}, {13671, 2325, 600, 0.26713297057987473},
};

TEST_F(SinglePlanTest, OCAgainstBoost) {
    for (const auto& c : kPlanLots) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        const std::int32_t D = DefectCount(c.N, c.p);
        const double got = SingleOC(For(c.N), c.N, {c.n, c.c}, c.p);
        EXPECT_LE(ErrorInEps(got, testing::ExactCdf(c.N, D, c.n, c.c)), c.n + 2.0 * c.c + 64);
    }
}

// AOQ from its definition: Σ P(X = x)(D - x)/(N - x) over x = 0 … c.
TEST_F(SinglePlanTest, AOQAgainstBoost) {
    for (const auto& c : kPlanLots) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        if (c.N >= 1000000000) continue;  // 10^3 point probabilities at this size take seconds
        const std::int32_t D = DefectCount(c.N, c.p);
        testing::Precise want = 0;
        for (std::int32_t x = 0; x <= c.c; ++x)
            want += testing::ExactPdf(c.N, D, c.n, x) * testing::Precise(D - x) / testing::Precise(c.N - x);
        EXPECT_LE(ErrorInEps(SingleAOQ(For(c.N), c.N, {c.n, c.c}, c.p), want), c.n + 4.0 * c.c + 64);
    }
}

TEST_F(SinglePlanTest, CurtailedEffortAgainstTheNegativeHypergeometricDefinition) {
    for (const auto& c : kPlanLots) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        if (c.n > 5000) continue;  // one term per inspected position
        const std::int32_t D = DefectCount(c.N, c.p);
        const double got = SingleCurtailedEffort(For(c.N), c.N, {c.n, c.c}, c.p);
        EXPECT_LE(ErrorInEps(got, testing::CurtailedEffortReference(c.N, D, c.n, c.c)), 2.0 * c.n + 64);
    }
}

TEST_F(SinglePlanTest, CurtailedEffortWhoseFirstTermLiesBelowTheDoubleRange) {
    // q(c + 1) for c = 600 is far below 2^-1074 while later terms are large
    struct Case {
        std::int32_t N, n, c;
        double p;
        double approx;
    };
    const Case cases[] = {
        {5812, 4645, 600, 0.24692609559260814, 2432.878},
        {13671, 2325, 600, 0.26713297057987473, 2243.784},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        const std::int32_t D = DefectCount(c.N, c.p);
        EXPECT_EQ(HypergeometricProbability(c.N, D, c.c + 1, c.c + 1), 0.0) << "the first term was expected to underflow";
        const double got = SingleCurtailedEffort(For(c.N), c.N, {c.n, c.c}, c.p);
        EXPECT_NEAR(got, c.approx, 5e-4);
        EXPECT_LE(ErrorInEps(got, testing::CurtailedEffortReference(c.N, D, c.n, c.c)), 2.0 * c.n + 64);
    }
}

TEST_F(SinglePlanTest, CurtailedEffortWorkedValues) {
    struct Case {
        std::int32_t N, n, c;
        double p;
        double expected;
    };
    const Case cases[] = {
        {10, 4, 1, 0.3, 3.75},
        {10, 4, 3, 0.3, 4.0},  // c ≥ D: always inspected in full
        {10, 4, 1, 1.0, 2.0},  // every item nonconforming: stop after c + 1
        {10, 9, 0, 1.0, 1.0},
        {1000, 50, 2, 1.0, 3.0},
        {10, 4, 0, 0.0, 4.0},  // D = 0
    };
    for (const auto& c : cases)
        EXPECT_LE(ErrorInEps(SingleCurtailedEffort(For(c.N), c.N, {c.n, c.c}, c.p), c.expected), 4.0)
            << c.N << " " << c.n << " " << c.c << " " << c.p;
}

TEST_F(SinglePlanTest, CurtailedEffortWithCEqualToNMinusOneIsTheSampleSize) {
    struct Plan {
        std::int32_t N, n;
    };
    for (const Plan plan : {Plan{10, 4}, Plan{4000, 196}, Plan{100000, 50}, Plan{1000000, 1000}}) {
        for (double p : {0.0, 0.01, 0.1, 0.5, 0.99, 1.0}) {
            const double got = SingleCurtailedEffort(For(plan.N), plan.N, {plan.n, plan.n - 1}, p);
            EXPECT_LE(ErrorInEps(got, plan.n), 2.0 * plan.n + 16) << plan.N << " " << plan.n << " " << p;
        }
    }
}

TEST_F(SinglePlanTest, CurtailedEffortOfALotWhoseDivisorExceeds32Bits) {
    // (j - c - 1)(N - j + 1) reaches 3.9·10^9 here: the value is finite and
    // lies between c + 1 and n
    Workspace& ws = For(1000000);
    for (double p : {0.001, 0.003, 0.01}) {
        const double effort = SingleCurtailedEffort(ws, 1000000, {3900, 7}, p);
        EXPECT_GT(effort, 8.0) << p;
        EXPECT_LE(effort, 3900.0) << p;
    }
}

// The curtailed effort with t and S as plain doubles, for ordinary plans the
// computation must give the same bits.
double LiteralCurtailedEffort(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p, bool& normal) {
    const std::int32_t D = DefectCount(N, p);
    if (!(n < N && p >= 0 && p <= 1) || c >= n) return -1.0;
    double t = HypergeometricProbability(N, D, c + 1, c + 1);
    double S = t;
    normal = t == 0.0 || std::fabs(t) >= DBL_MIN;
    if (c + 1 < n && c < D) {
        for (std::int64_t j = c + 2; j <= n; ++j) {
            const LD divisor = static_cast<LD>((j - c - 1) * (std::int64_t{N} - j + 1));
            t = static_cast<double>(static_cast<LD>(std::int64_t{N} - D - j + c + 2) * t * static_cast<LD>(j) / divisor);
            S = static_cast<double>(static_cast<LD>(t) + S);
            if (t != 0.0 && std::fabs(t) < DBL_MIN) normal = false;
        }
    }
    return static_cast<double>(static_cast<LD>(n) * SingleOC(ws, N, {n, c}, p) + (static_cast<LD>(c) + 1) * S);
}

TEST_F(SinglePlanTest, CurtailedEffortBitIdenticalToThePlainComputationForOrdinaryPlans) {
    struct Case {
        std::int32_t N, n, c;
        double p;
    };
    const Case cases[] = {
        {10, 4, 1, 0.3},         {10, 9, 3, 0.6},          {57, 20, 2, 0.1},        {1000, 50, 2, 0.04},
        {4000, 196, 4, 0.01},    {4000, 196, 4, 0.04},     {4000, 196, 4, 0.5},     {4000, 32, 0, 0.002},
        {100000, 500, 10, 0.02}, {100000, 315, 7, 0.015},  {1000000, 3900, 7, 0.003}, {1000000, 125, 3, 0.2},
        {2147483646, 80, 2, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        bool normal = true;
        const double want = LiteralCurtailedEffort(For(c.N), c.N, c.n, c.c, c.p, normal);
        ASSERT_TRUE(normal) << "not an ordinary case";
        EXPECT_EQ(Bits(SingleCurtailedEffort(For(c.N), c.N, {c.n, c.c}, c.p)), Bits(want));
    }
}

// The curtailed efforts of many plans on one lot, formed eight or four at a
// time side by side, have the bits of SingleCurtailedEffort plan by plan:
// acceptance numbers whose sums start at positions far apart in one group,
// a first term below the double range, plans without a sum (c + 1 = n,
// c ≥ D), with none at all (c ≥ n, p outside 0 … 1), and short last groups
// of either width.
TEST_F(SinglePlanTest, CurtailedEffortsSideBySideHaveTheBitsOfOneByOne) {
    struct Lot {
        std::int32_t N, n;
        std::vector<std::pair<std::int32_t, double>> plans;
    };
    const Lot lots[] = {
        {200000, 60000,
         {{174, 0.0021}, {173, 0.0021}, {172, 0.00209}, {171, 0.00209}, {170, 0.002085}, {3, 0.002}, {2500, 0.04},
          {59999, 0.01}, {60000, 0.01}, {40, 0.0}, {12, 1.5}, {100, -0.1}, {169, 0.00208}}},
        {5812, 4645, {{600, 0.24692609559260814}, {601, 0.24692609559260814}, {599, 0.2469}, {10, 0.001}}},
        {30000, 9000,
         {{40, 0.005}, {41, 0.005}, {42, 0.0051}, {43, 0.0052}, {44, 0.0053}, {45, 0.0054}, {46, 0.0055},
          {47, 0.0056}, {48, 0.0057}, {49, 0.0058}, {50, 0.0059}, {51, 0.006}, {52, 0.0061}}},  // eight, then five
        {10, 4, {{1, 0.3}, {3, 0.3}, {1, 1.0}, {0, 0.0}, {4, 0.5}}},
    };
    for (const Lot& lot : lots) {
        Workspace side;
        side.SizeFor(lot.N);
        const std::vector<double> got = detail::CurtailedEfforts(side, lot.N, lot.n, lot.plans);
        ASSERT_EQ(got.size(), lot.plans.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const auto [c, p] = lot.plans[i];
            SCOPED_TRACE(::testing::Message() << lot.N << " " << lot.n << " " << c << " " << p);
            EXPECT_EQ(Bits(got[i]), Bits(SingleCurtailedEffort(For(lot.N), lot.N, {lot.n, c}, p)));
        }
    }
}

// ---------------------------------------------------------------------------
// SingleAOQ

TEST_F(SinglePlanTest, AOQWorkedValues) {
    Workspace& ws = For(10);
    EXPECT_LE(ErrorInEps(SingleAOQ(ws, 10, {4, 1}, 0.3), 0.3L / 6 + (2.0L / 9) / 2), 4.0);
    EXPECT_EQ(SingleAOQ(ws, 10, {4, 3}, 0.0), 0.0);
    // every lot with D = N is rejected: nothing nonconforming leaves
    EXPECT_EQ(SingleAOQ(ws, 10, {4, 1}, 1.0), 0.0);
    // c ≥ D: every lot accepted, its D - x nonconforming items left among N - x
    EXPECT_LE(ErrorInEps(SingleAOQ(ws, 10, {4, 3}, 0.2),
                         (1.0L / 3) * 0.2L + (8.0L / 15) * (1.0L / 9)), 4.0);
}

// ---------------------------------------------------------------------------
// SingleAOQL

// The literal walk over its whole search range.
double WalkAOQL(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, std::int64_t low, std::int64_t high) {
    double best = 0.0;
    for (std::int64_t D = low; D <= high; ++D) {
        const double a = SingleAOQ(ws, N, {n, c}, static_cast<double>(static_cast<LD>(D) / N));
        if (a > best) best = a;
    }
    return best;
}

double LiteralAOQL(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c) {
    const std::int64_t low = N / (std::int64_t{n} - c + 1);
    std::int64_t high = N;
    if (std::int64_t{N} - 2 * std::int64_t{c} > 0) {
        const LD q = ceill(static_cast<LD>(c + 1) * N * static_cast<LD>(N) /
                           (static_cast<LD>(std::int64_t{N} - 2 * c) * (static_cast<LD>(n) + 1)));
        high = q > N ? N : static_cast<std::int64_t>(q);
    }
    return WalkAOQL(ws, N, n, c, low, high);
}

TEST_F(SinglePlanTest, AOQLWorkedValues) {
    Workspace& ws = For(1000);
    // Dlow = 2, Dhigh = 5; the maximum lies at D = 3
    const double at3 = SingleAOQ(ws, 10, {4, 1}, 0.3);
    EXPECT_EQ(Bits(SingleAOQL(ws, 10, {4, 1})), Bits(at3));
    EXPECT_LE(ErrorInEps(at3, 0.3L / 6 + (2.0L / 9) / 2), 4.0);
    // Dlow = 20, Dhigh = 60
    EXPECT_EQ(Bits(SingleAOQL(ws, 1000, {50, 2})), Bits(WalkAOQL(ws, 1000, 50, 2, 20, 60)));
}

TEST_F(SinglePlanTest, AOQLOfPlansWithAnAcceptanceNumberOfHalfTheLot) {
    Workspace& ws = For(10);
    // N = 2c: the upper end would divide by zero; the search runs to N
    const double half = SingleAOQL(ws, 10, {9, 5});
    EXPECT_EQ(Bits(half), Bits(WalkAOQL(ws, 10, 9, 5, 10 / 5, 10)));
    EXPECT_GT(half, 0.0);
    // N < 2c: the formula would give an empty range; the search runs to N
    const double above = SingleAOQL(ws, 10, {9, 7});
    EXPECT_EQ(Bits(above), Bits(WalkAOQL(ws, 10, 9, 7, 10 / 3, 10)));
    EXPECT_GT(above, 0.0);
}

TEST_F(SinglePlanTest, AOQLOfInvalidPlansIsZero) {
    Workspace& ws = For(10);
    EXPECT_EQ(SingleAOQL(ws, 10, {10, 1}), 0.0);  // n = N: every AOQ is -1
    EXPECT_EQ(SingleAOQL(ws, 10, {12, 1}), 0.0);
    EXPECT_THROW(SingleAOQL(ws, 10, {4, 5}), DivisionByZeroError);  // n - c + 1 = 0
}

TEST_F(SinglePlanTest, AOQLSkippingWalkGivesTheBitsOfTheLiteralWalk) {
    struct Case {
        std::int32_t N, n, c;
    };
    const Case cases[] = {
        {57, 20, 2},        {1000, 50, 2},      {1000, 999, 998},   {4000, 196, 4},    {4000, 20, 1},
        {4000, 80, 0},      {4001, 315, 7},     {100000, 196, 4},   {100000, 13, 12},  {100000, 1250, 21},
        {100001, 500, 10},  {1000000, 196, 4},  {1000000, 20, 1},   {1000000, 3900, 7}, {1000000, 80, 0},
        {10000000, 196, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c);
        Workspace& ws = For(c.N);
        const double literal = LiteralAOQL(ws, c.N, c.n, c.c);
        EXPECT_EQ(Bits(SingleAOQL(ws, c.N, {c.n, c.c})), Bits(literal));
        EXPECT_GT(literal, 0.0);
        // the walk keeps the literal walk's lot quality of the maximum
        const AoqlResult walk = SingleAOQLWalk(ws, c.N, {c.n, c.c});
        const AoqlResult reference = detail::SingleAOQLReference(ws, c.N, {c.n, c.c});
        EXPECT_EQ(Bits(walk.value), Bits(literal));
        EXPECT_EQ(Bits(walk.p), Bits(reference.p));
        EXPECT_EQ(Bits(SingleAOQ(ws, c.N, {c.n, c.c}, walk.p)), Bits(literal)) << "the AOQ at p is the AOQL";
        EXPECT_LE(walk.evaluations, reference.evaluations);
    }
}

// As for double plans: with a test of the printed digits, the walk's value
// prints as the full walk's; a test that never holds changes nothing.
TEST_F(SinglePlanTest, AOQLWalkEndsOnAnEnclosureOnlyWhereItPrintsAlike) {
    const PrintsAlike never = [](double, double) { return false; };
    struct Case {
        std::int32_t N, n, c;
    };
    int ended_on_enclosure = 0;
    for (const Case& c : {Case{1000000, 3900, 7}, Case{10000000, 85560, 476}, Case{100000, 1250, 21}}) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c);
        Workspace& ws = For(c.N);
        ended_on_enclosure += testing::ExpectWalkAsFarAsItPrints(
            SingleAOQLWalk(ws, c.N, {c.n, c.c}), SingleAOQLWalk(ws, c.N, {c.n, c.c}, never),
            SingleAOQLWalk(ws, c.N, {c.n, c.c}, testing::SameSevenDecimals));
    }
    EXPECT_GE(ended_on_enclosure, 2);
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(SingleAOQOfAnEmptySample, IsInvalidWhateverTheTableHeldBefore) {
    // n = 0 passes the plan test (n < N), but the kernel writes no
    // probabilities for an empty sample: the AOQ must not come from leftovers.
    Workspace ws;
    ws.SizeFor(10);
    EXPECT_EQ(SingleAOQ(ws, 10, {0, 2}, 0.3), -1.0);
    for (std::int32_t k = 0; k <= 10; ++k) ws.primary.Set(k, 0.5);
    EXPECT_EQ(SingleAOQ(ws, 10, {0, 2}, 0.3), -1.0);
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

// The curtailed effort's sum as the pass defines it, one position after the
// other, each term formed in extended precision, rounded once and added with
// the general scaled addition.
double CurtailedEffortStepByStep(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    const std::int64_t D = DefectCount(N, p);
    const detail::ScaledPoint first = detail::HypergeometricProbabilityScaled(N, static_cast<std::int32_t>(D), c + 1, c + 1);
    detail::Scaled t = first.kind == detail::ScaledPoint::kValue ? first.value : detail::Scaled::Of(first.ToDouble());
    detail::Scaled S = t;
    if (c + 1 < n && c < D)
        for (std::int64_t j = static_cast<std::int64_t>(c) + 2; j <= n; ++j) {
            const std::int64_t divisor = (j - c - 1) * (N - j + 1);
            t.m = static_cast<double>(static_cast<LD>(N - D - j + c + 2) * t.m * static_cast<LD>(j) /
                                      static_cast<LD>(divisor));
            if (!t.InBand()) t.Normalize();
            S = detail::Add(t, S);
        }
    const double oc = SingleOC(ws, N, {n, c}, p);
    return static_cast<double>(static_cast<LD>(n) * oc + (static_cast<LD>(c) + 1) * S.ToLongDouble());
}

TEST(SingleCurtailedEffortBits, AreThoseOfTheStepByStepPass) {
    // Sums whose terms share the sum's exponent for long stretches, and
    // ones whose first term lies far below the double range.
    struct Case {
        std::int32_t N, n, c;
        double p;
    };
    const Case cases[] = {
        {10000, 800, 3, 0.01},      {200000, 30000, 40, 0.002},    {1000000, 120000, 90, 0.0009},
        {50000, 12000, 0, 0.3},     {5812, 4645, 600, 0.24692609559260814},
        {13671, 2325, 600, 0.26713297057987473},                   {3000, 2999, 10, 0.5},
    };
    Workspace ws;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.n << " " << c.c << " " << c.p);
        ws.SizeFor(c.N);
        const double want = CurtailedEffortStepByStep(ws, c.N, c.n, c.c, c.p);
        EXPECT_EQ(testing::Bits(SingleCurtailedEffort(ws, c.N, {c.n, c.c}, c.p)), testing::Bits(want));
    }
}

}  // namespace
}  // namespace stp
