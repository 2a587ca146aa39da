// Comparing plans: the usual notation, the verdict against the design
// points, the plan list, and curves of several plans on one range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "design/chart_data.h"
#include "design/plan_assessment.h"
#include "design/plan_list.h"
#include "design/number_texts.h"
#include "design/plan_notation.h"
#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/run_control.h"
#include "stats/single_plan.h"

namespace stp {
namespace {

PlanSnapshot Single(std::int32_t N, std::int32_t n, std::int32_t c) { return PlanSnapshot::Single(N, {n, c}); }
PlanSnapshot Double(std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
                    std::int32_t c3) {
    return PlanSnapshot::Double(N, {n1, n2, c1, c2, c3});
}

TEST(PlanNotationTest, AcceptanceAndRejectionNumbers) {
    struct Case {
        PlanSnapshot plan;
        const char* text;
    };
    const Case cases[] = {
        {Single(2500, 125, 3), "n = 125, Ac = 3, Re = 4"},
        {Single(100, 13, 0), "n = 13, Ac = 0, Re = 1"},
        {Double(4000, 99, 99, 0, 3, 4), "n1 = 99, Ac1 = 0, Re1 = 4; n2 = 99, Ac2 = 4, Re2 = 5"},
        {Double(1000, 50, 100, 1, 3, 5), "n1 = 50, Ac1 = 1, Re1 = 4; n2 = 100, Ac2 = 5, Re2 = 6"},
        // the largest count does not wrap into a negative rejection number
        {Single(2147483646, 2147483645, 2147483647), "n = 2147483645, Ac = 2147483647, Re = 2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(UsualNotationText(c.plan), c.text);
}

// The design points of the searches' first run.
PlanSnapshot WithDefaults(const PlanSnapshot& plan) { return plan.WithDesignPoints(0.01, 0.04, 0.05, 0.1); }

TEST(VerdictTest, MeetsMissesTheProducerTheConsumerOrBoth) {
    struct Case {
        const char* what;
        PlanSnapshot plan;
        bool producer_met, consumer_met;
    };
    const Case cases[] = {
        {"optimal single plan", WithDefaults(Single(4000, 196, 4)), true, true},
        {"optimal double plan", WithDefaults(Double(4000, 99, 99, 0, 3, 4)), true, true},
        {"too strict for the producer", WithDefaults(Single(4000, 196, 1)), false, true},
        {"too lenient for the consumer", WithDefaults(Single(4000, 40, 2)), true, false},
        {"too small for both", WithDefaults(Single(4000, 50, 1)), false, false},
        {"double, too strict for the producer", WithDefaults(Double(4000, 99, 99, 0, 1, 1)), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace ws;
        ws.SizeFor(c.plan.N);
        const PlanAssessment a = AssessPlan(ws, c.plan);
        ASSERT_TRUE(a.valid);
        EXPECT_EQ(a.producer_met, c.producer_met) << a.at_palpha.oc;
        EXPECT_EQ(a.consumer_met, c.consumer_met) << a.at_pbeta.oc;
        const std::string producer =
            "L(palpha) = " + FormatReal(4, a.at_palpha.oc, ",") + " < 1 − alpha = 0,95";
        const std::string consumer = "L(pbeta) = " + FormatReal(4, a.at_pbeta.oc, ",") + " > beta = 0,10";
        std::string want = "erfüllt";
        if (!c.producer_met && !c.consumer_met) want = "verfehlt: " + producer + "; " + consumer;
        else if (!c.producer_met) want = "verfehlt: " + producer;
        else if (!c.consumer_met) want = "verfehlt: " + consumer;
        EXPECT_EQ(VerdictText(c.plan, a, ","), want);
    }
}

// A customer's plan evaluated against (0.005, 0.05) and (0.03, 0.10).
TEST(VerdictTest, CustomersPlanMissesTheConsumersPointByFar) {
    const PlanSnapshot plan = Single(2500, 125, 3).WithDesignPoints(0.005, 0.03, 0.05, 0.10);
    Workspace ws;
    ws.SizeFor(plan.N);
    const PlanAssessment a = AssessPlan(ws, plan);
    EXPECT_EQ(VerdictText(plan, a, ","), "verfehlt: L(pbeta) = 0,4775 > beta = 0,10");
    EXPECT_EQ(VerdictText(plan, a, "."), "verfehlt: L(pbeta) = 0.4775 > beta = 0.10");
}

TEST(VerdictTest, ThePointsDecideAtTheirBordersAsTheSearchesDo) {
    // alpha and beta set to the plan's own values: exactly on both borders.
    const PlanSnapshot plan = Single(4000, 196, 4);
    Workspace ws;
    ws.SizeFor(plan.N);
    const double l_alpha = SingleOC(ws, 4000, {196, 4}, 0.01);
    const double l_beta = SingleOC(ws, 4000, {196, 4}, 0.04);
    const double alpha = static_cast<double>(1.0L - l_alpha);
    // 1 − alpha formed in extended precision may differ from L by the
    // rounding of alpha; the verdict follows the searches' comparison.
    const bool producer_met = static_cast<long double>(l_alpha) >= 1.0L - alpha;
    const PlanSnapshot on_border = plan.WithDesignPoints(0.01, 0.04, alpha, l_beta);
    const PlanAssessment a = AssessPlan(ws, on_border);
    EXPECT_TRUE(a.consumer_met) << "L(pbeta) = beta meets the consumer's point";
    EXPECT_EQ(a.producer_met, producer_met);
    const PlanSnapshot just_missed = plan.WithDesignPoints(0.01, 0.04, 0.05, std::nextafter(l_beta, 0.0));
    EXPECT_FALSE(AssessPlan(ws, just_missed).consumer_met);
}

TEST(VerdictTest, ValuesAreTheMeasuresOwn) {
    const PlanSnapshot single = WithDefaults(Single(4000, 196, 4));
    const PlanSnapshot dbl = WithDefaults(Double(4000, 99, 99, 0, 3, 4));
    Workspace ws;
    ws.SizeFor(4000);
    const PlanAssessment s = AssessPlan(ws, single);
    EXPECT_EQ(s.at_palpha.oc, SingleOC(ws, 4000, {196, 4}, 0.01));
    EXPECT_EQ(s.at_pbeta.oc, SingleOC(ws, 4000, {196, 4}, 0.04));
    EXPECT_EQ(s.consumer_risk, s.at_pbeta.oc);
    EXPECT_EQ(s.producer_risk, static_cast<double>(1.0L - s.at_palpha.oc));
    EXPECT_EQ(s.at_palpha.curtailed, SingleCurtailedEffort(ws, 4000, {196, 4}, 0.01));
    EXPECT_EQ(s.at_pbeta.curtailed, SingleCurtailedEffort(ws, 4000, {196, 4}, 0.04));
    EXPECT_EQ(s.at_palpha.uncurtailed, 196.0);
    EXPECT_EQ(s.at_pbeta.ati, SingleATI(ws, 4000, {196, 4}, 0.04));

    const PlanAssessment d = AssessPlan(ws, dbl);
    const DoubleEfforts efforts = DoubleEffort(ws, 4000, {99, 99, 0, 3, 4}, 0.04);
    EXPECT_EQ(d.at_pbeta.oc, DoubleOC(ws, 4000, {99, 99, 0, 3, 4}, 0.04));
    EXPECT_EQ(d.at_pbeta.uncurtailed, efforts.uncurtailed);
    EXPECT_EQ(d.at_pbeta.curtailed, efforts.curtailed);
    EXPECT_EQ(d.at_palpha.ati, DoubleATI(ws, 4000, {99, 99, 0, 3, 4}, 0.01));
}

TEST(VerdictTest, PlansWithoutPointsOrRefusedByTheMeasures) {
    Workspace ws;
    ws.SizeFor(100);
    const PlanSnapshot no_points = Single(100, 10, 1);
    EXPECT_EQ(VerdictText(no_points, AssessPlan(ws, no_points), ","), "keine Entwurfspunkte");
    const PlanSnapshot whole_lot = WithDefaults(Single(100, 100, 1));  // a sample of the whole lot
    const PlanAssessment a = AssessPlan(ws, whole_lot);
    EXPECT_FALSE(a.valid);
    EXPECT_FALSE(a.producer_met || a.consumer_met);
    EXPECT_EQ(VerdictText(whole_lot, a, ","), "nicht bewertbar");
}

TEST(VerdictTest, DesignValuesShowTheDigitsTheyHave) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0.1, "0,10"}, {0.95, "0,95"}, {0.975, "0,975"}, {0.0125, "0,0125"}, {1.0, "1,00"},
                          {0.0, "0,00"}};
    for (const Case& c : cases) EXPECT_EQ(DesignValueText(c.value, ","), c.text) << c.value;
}

TEST(PlanListTest, NewestFirstCheckedWithAColourOfItsOwn) {
    PlanList list;
    const auto a = list.Add(Single(4000, 196, 4));
    const auto b = list.Add(Double(4000, 99, 99, 0, 3, 4));
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].id, b);
    EXPECT_EQ(list.Entries()[1].id, a);
    EXPECT_TRUE(list.Entries()[0].checked);
    EXPECT_TRUE(list.Entries()[1].checked);
    EXPECT_NE(list.Entries()[0].colour, list.Entries()[1].colour);

    // an unchecked plan stays unchecked when a newer one arrives
    ASSERT_TRUE(list.SetChecked(a, false));
    const auto c = list.Add(Single(2500, 125, 3));
    ASSERT_EQ(list.Checked().size(), 2u);
    EXPECT_EQ(list.Checked()[0].id, c);
    EXPECT_EQ(list.Checked()[1].id, b);
    EXPECT_FALSE(list.Find(a)->checked);

    // the same plan again moves to the top, checked, with its colour
    const int colour_a = list.Find(a)->colour;
    EXPECT_EQ(list.Add(Single(4000, 196, 4)), a);
    EXPECT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries()[0].id, a);
    EXPECT_TRUE(list.Entries()[0].checked);
    EXPECT_EQ(list.Entries()[0].colour, colour_a);

    // other design points make another entry
    EXPECT_NE(list.Add(WithDefaults(Single(4000, 196, 4))), a);
    EXPECT_EQ(list.Entries().size(), 4u);

    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b));
    EXPECT_EQ(list.Find(b), nullptr);
    EXPECT_EQ(list.Entries().size(), 3u);
}

TEST(PlanListTest, ColoursAreReusedOnlyWhenAllAreTaken) {
    PlanList list;
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < kPlanColours; ++i) ids.push_back(list.Add(Single(1000, 10 + i, 0)));
    std::vector<int> seen;
    for (const auto& e : list.Entries()) seen.push_back(e.colour);
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < kPlanColours; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    // the colour of a removed plan goes to the next one
    const int freed = list.Find(ids[3])->colour;
    list.Remove(ids[3]);
    EXPECT_EQ(list.Find(list.Add(Single(1000, 99, 1)))->colour, freed);
}

TEST(SharedRangeTest, EveryPlanIsDrawnUpToTheFurthestLowerEdge) {
    // a strict plan falls early, a lenient one late; both over the same range
    const PlanSnapshot strict = Single(4000, 196, 4);
    const PlanSnapshot lenient = Double(1000, 20, 40, 1, 4, 6);
    const PlanFigures fs = ComputePlanFigures(strict, nullptr);
    const PlanFigures fl = ComputePlanFigures(lenient, nullptr);
    ASSERT_LT(fs.end_quality, fl.end_quality);
    const double end = SharedEndQuality({fs, fl});
    EXPECT_EQ(end, fl.end_quality);

    for (const auto& [plan, figures] : {std::pair{strict, fs}, std::pair{lenient, fl}}) {
        SCOPED_TRACE(ChartTitle(plan));
        const ChartData own = ComputeChartData(plan);
        EXPECT_EQ(figures.floor_defects, own.floor_defects);
        EXPECT_EQ(figures.aoql, own.aoql);
        EXPECT_EQ(figures.aoql_p, own.aoql_p);
        EXPECT_EQ(figures.end_quality, own.p.back());
        {
            // the AOQL and where it occurs are the walk's own
            Workspace walk_ws;
            walk_ws.SizeFor(plan.N);
            const AoqlResult walk = plan.IsDouble() ? DoubleAOQLWalk(walk_ws, plan.N, plan.AsDouble())
                                                    : SingleAOQLWalk(walk_ws, plan.N, plan.AsSingle());
            EXPECT_EQ(figures.aoql, walk.value);
            EXPECT_EQ(figures.aoql_p, walk.p);
            EXPECT_GT(walk.p, 0.0);
        }
        const ChartData shared = ComputeChartCurves(plan, figures, end, nullptr);
        ASSERT_TRUE(shared.complete);
        ASSERT_GE(shared.Size(), static_cast<std::size_t>(kChartMinPoints));
        EXPECT_EQ(shared.p.front(), 0.0);
        EXPECT_GE(shared.p.back(), end);
        // not a whole item further
        EXPECT_LT(shared.p.back() - 1.0 / plan.N, end);
        EXPECT_EQ(shared.aoql, own.aoql);
        Workspace ws;
        ws.SizeFor(plan.N);
        for (std::size_t i = 0; i < shared.Size(); i += 7) {
            ASSERT_EQ(shared.oc[i], PlanOC(ws, plan, shared.p[i]));
            if (plan.IsDouble())
                ASSERT_EQ(shared.ati[i], DoubleATI(ws, plan.N, plan.AsDouble(), shared.p[i]));
            else
                ASSERT_EQ(shared.ati[i], SingleATI(ws, plan.N, plan.AsSingle(), shared.p[i]));
        }
    }
}

TEST(SharedRangeTest, LastDefectsReachThePointAndNoFurther) {
    struct Case {
        std::int32_t N;
        double p_end;
        std::int64_t D;
    };
    const Case cases[] = {{1000, 0.05, 50}, {1000, 0.0505, 51}, {3, 1.0 / 3, 1}, {3, 0.5, 2}, {10, 0.0, 1},
                          {10, 2.0, 10}, {7, static_cast<double>(5.0L / 7), 5}};
    for (const Case& c : cases) EXPECT_EQ(LastDefectsFor(c.N, c.p_end), c.D) << c.N << " " << c.p_end;
}

TEST(ChartCancelTest, ACancelledControlStopsTheFiguresAndTheCurves) {
    const PlanSnapshot plan = Double(1000000, 2000, 4000, 5, 12, 20);
    RunControl control;
    control.RequestCancel();
    EXPECT_THROW(ComputePlanFigures(plan, &control), RunCancelled);
    PlanFigures figures;
    figures.floor_defects = 10000;
    EXPECT_THROW(ComputeChartCurves(plan, figures, 0.01, &control), RunCancelled);
}

}  // namespace
}  // namespace stp
