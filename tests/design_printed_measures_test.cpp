// The efforts and the AOQL the runs print: from an enclosure where both of
// its ends print the same, else computed. Either way the digits are those
// of the computed value.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "design/number_texts.h"
#include "design/plan_measures.h"
#include "design/plan_texts.h"
#include "design/printed_measures.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"
#include "support/run_fixture.h"

namespace stp {
namespace {

using testing::V;

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct SingleCase {
    std::int32_t N, n, c, D;
};
struct DoubleCase {
    std::int32_t N;
    DoublePlan plan;
    std::int32_t D;
};

// Large plans at lot qualities on both sides of their acceptance numbers.
// The last of each kind sits on a rounding boundary: its effort is within
// a few millionths of x.x5, where the enclosure's ends print differently
// and the effort has to be computed (the single one is close to the
// fraction 61 · 1000001 / 2020 = 30198.05…, which the kernel's value falls
// just short of).
const SingleCase kSingle[] = {
    {1000000, 100000, 100, 1000}, {1000000, 100000, 100, 800},  {1000000, 100000, 100, 1200},
    {10000000, 300000, 20, 400},  {10000000, 300000, 20, 900},  {1000000, 70000, 60, 2019},
};
const DoubleCase kDouble[] = {
    {2000000, {100000, 100000, 50, 120, 200}, 1000},
    {2000000, {100000, 100000, 50, 120, 200}, 2400},
    {5000000, {90000, 270000, 3, 12, 40}, 200},
    {2000000, {140162, 140162, 5, 25, 60}, 137},
};

TEST(PrintedEfforts, PrintTheDigitsOfTheComputedEfforts) {
    Workspace ws;
    for (const SingleCase& c : kSingle) {
        SCOPED_TRACE(::testing::Message() << "single N=" << c.N << " n=" << c.n << " c=" << c.c << " D=" << c.D);
        ws.SizeFor(c.N);
        const double p = LotQuality(c.N, c.D);
        const double computed = SingleCurtailedEffort(ws, c.N, {c.n, c.c}, p);
        const PrintedEffort printed = SingleCurtailedEffortToPrint(ws, c.N, {c.n, c.c}, p);
        EXPECT_EQ(OneDecimalField(printed.value), OneDecimalField(computed));
        if (printed.exact) {
            EXPECT_EQ(Bits(printed.value), Bits(computed));
        }
    }
    for (const DoubleCase& c : kDouble) {
        const auto [n1, n2, c1, c2, c3] = c.plan;
        SCOPED_TRACE(::testing::Message() << "double N=" << c.N << " n1=" << n1 << " n2=" << n2 << " c1=" << c1
                                          << " c2=" << c2 << " c3=" << c3 << " D=" << c.D);
        ws.SizeFor(c.N);
        const double p = LotQuality(c.N, c.D);
        const DoubleEfforts computed = DoubleEffort(ws, c.N, c.plan, p);
        const PrintedDoubleEfforts printed = DoubleEffortsToPrint(ws, c.N, c.plan, p);
        EXPECT_EQ(Bits(printed.uncurtailed), Bits(computed.uncurtailed));
        EXPECT_EQ(OneDecimalField(printed.curtailed.value), OneDecimalField(computed.curtailed));
        if (printed.curtailed.exact) {
            EXPECT_EQ(Bits(printed.curtailed.value), Bits(computed.curtailed));
        }
    }
}

// The AOQL's four digits: those of the full walk, whether the walk ended on
// an enclosure or computed the maximum.
TEST(PrintedAoql, PrintsTheDigitsOfTheFullWalk) {
    Workspace ws;
    int ended_on_enclosure = 0;
    for (const SingleCase& c : kSingle) {
        SCOPED_TRACE(::testing::Message() << "single N=" << c.N << " n=" << c.n << " c=" << c.c);
        ws.SizeFor(c.N);
        const AoqlResult printed = SingleAOQLToPrint(ws, c.N, {c.n, c.c});
        const AoqlResult full = SingleAOQLWalk(ws, c.N, {c.n, c.c});
        EXPECT_EQ(FormatReal(4, printed.value, "."), FormatReal(4, full.value, "."));
        ended_on_enclosure += printed.exact ? 0 : 1;
    }
    for (const DoubleCase& c : kDouble) {
        const auto [n1, n2, c1, c2, c3] = c.plan;
        SCOPED_TRACE(::testing::Message() << "double N=" << c.N << " n1=" << n1 << " n2=" << n2 << " c1=" << c1
                                          << " c2=" << c2 << " c3=" << c3);
        ws.SizeFor(c.N);
        const AoqlResult printed = DoubleAOQLToPrint(ws, c.N, c.plan);
        const AoqlResult full = DoubleAOQLWalk(ws, c.N, c.plan);
        EXPECT_EQ(FormatReal(4, printed.value, "."), FormatReal(4, full.value, "."));
        ended_on_enclosure += printed.exact ? 0 : 1;
    }
    EXPECT_GT(ended_on_enclosure, 0);
}

// Where the ends of the enclosure print differently, the effort is computed.
// Taking an end instead would print the wrong digit for one of the two.
TEST(PrintedEfforts, OnARoundingBoundaryTheEffortIsComputed) {
    Workspace ws;
    {
        const SingleCase& c = kSingle[std::size(kSingle) - 1];
        ws.SizeFor(c.N);
        const double p = LotQuality(c.N, c.D);
        const EffortEnclosure e = EncloseSingleCurtailedEffort(c.N, c.n, c.c, p);
        ASSERT_TRUE(e.enclosed);
        ASSERT_NE(OneDecimalField(e.value.low), OneDecimalField(e.value.high));
        const PrintedEffort printed = SingleCurtailedEffortToPrint(ws, c.N, {c.n, c.c}, p);
        EXPECT_TRUE(printed.exact);
        EXPECT_EQ(Bits(printed.value), Bits(SingleCurtailedEffort(ws, c.N, {c.n, c.c}, p)));
    }
    {
        const DoubleCase& c = kDouble[std::size(kDouble) - 1];
        ws.SizeFor(c.N);
        const double p = LotQuality(c.N, c.D);
        const DoubleEffortEnclosure e = EncloseDoubleEffort(ws, c.N, c.plan, p);
        ASSERT_TRUE(e.enclosed);
        ASSERT_NE(OneDecimalField(e.curtailed.low), OneDecimalField(e.curtailed.high));
        const PrintedDoubleEfforts printed = DoubleEffortsToPrint(ws, c.N, c.plan, p);
        EXPECT_TRUE(printed.curtailed.exact);
        EXPECT_EQ(Bits(printed.curtailed.value), Bits(DoubleEffort(ws, c.N, c.plan, p).curtailed));
    }
}

class PrintedEffortsRunTest : public testing::RunFixture {};

// "Einzelwerte" of a large double plan: the summary shows the digits of the
// computed efforts and AOQL, and the run leaves only computed values for
// the report, which computes the others itself.
TEST_F(PrintedEffortsRunTest, ValuesOfALargeDoublePlanShowTheComputedDigits) {
    const DoublePlan plan{100000, 100000, 50, 120, 200};
    const std::int32_t N = 2000000;
    const double palpha = 0.0004, pbeta = 0.0007;
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues,
        {V(palpha), V(pbeta), V(N), V(plan.n1), V(plan.n2), V(plan.c1), V(plan.c2), V(plan.c3)});
    Workspace ws;
    ws.SizeFor(N);
    const DoubleEfforts at_palpha = DoubleEffort(ws, N, plan, palpha);
    const DoubleEfforts at_pbeta = DoubleEffort(ws, N, plan, pbeta);
    const std::string& sep = state.Sep();
    EXPECT_EQ(state.summary.Get(4),
              EffortSummaryLine(kUncurtailedEffort, at_palpha.uncurtailed, at_pbeta.uncurtailed, sep));
    EXPECT_EQ(state.summary.Get(5), EffortSummaryLine(kCurtailedEffort, at_palpha.curtailed, at_pbeta.curtailed, sep));
    const KnownMeasures& known = state.last_measures;
    ASSERT_TRUE(known.effort_palpha && known.effort_pbeta);
    EXPECT_EQ(Bits(*known.effort_palpha), Bits(at_palpha.uncurtailed));
    EXPECT_EQ(Bits(*known.effort_pbeta), Bits(at_pbeta.uncurtailed));
    const AoqlResult aoql = DoubleAOQLWalk(ws, N, plan);
    EXPECT_EQ(state.summary.Get(6), kMaximumOutgoing + FormatReal(4, aoql.value, sep));
    // printed from their enclosures, so not known to the report
    EXPECT_FALSE(known.curtailed_effort_palpha || known.curtailed_effort_pbeta || known.aoql);
    const PlanMeasures report = MeasurePlan(state.work, *state.last_plan, palpha, pbeta, &known);
    EXPECT_EQ(Bits(report.curtailed_effort_palpha), Bits(at_palpha.curtailed));
    EXPECT_EQ(Bits(report.curtailed_effort_pbeta), Bits(at_pbeta.curtailed));
    EXPECT_EQ(Bits(report.aoql), Bits(aoql.value));
    EXPECT_EQ(Bits(report.aoql_p), Bits(aoql.p));
}

}  // namespace
}  // namespace stp
