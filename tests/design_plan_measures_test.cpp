// The measures a run computed of its plan serve the report that follows it:
// the same bits as measuring the plan afresh, and only for the plan and the
// lot qualities they were taken at.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/plan_measures.h"
#include "support/run_fixture.h"

namespace stp {
namespace {

using testing::Answer;
using testing::Ok;
using testing::V;

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

void ExpectSameBits(const PlanMeasures& got, const PlanMeasures& want) {
    EXPECT_EQ(Bits(got.L_palpha), Bits(want.L_palpha));
    EXPECT_EQ(Bits(got.L_pbeta), Bits(want.L_pbeta));
    ASSERT_EQ(got.effort_palpha.has_value(), want.effort_palpha.has_value());
    if (want.effort_palpha) {
        EXPECT_EQ(Bits(*got.effort_palpha), Bits(*want.effort_palpha));
        EXPECT_EQ(Bits(*got.effort_pbeta), Bits(*want.effort_pbeta));
    }
    EXPECT_EQ(Bits(got.curtailed_effort_palpha), Bits(want.curtailed_effort_palpha));
    EXPECT_EQ(Bits(got.curtailed_effort_pbeta), Bits(want.curtailed_effort_pbeta));
    EXPECT_EQ(Bits(got.aoql), Bits(want.aoql));
    EXPECT_EQ(Bits(got.aoql_p), Bits(want.aoql_p));
}

class PlanMeasuresTest : public testing::RunFixture {
protected:
    // The plan measured afresh, in a workspace of its own.
    PlanMeasures Fresh(double palpha, double pbeta) const {
        Workspace ws;
        ws.SizeFor(state.last_plan->N);
        return MeasurePlan(ws, *state.last_plan, palpha, pbeta);
    }
};

// Each run that finds or evaluates a plan leaves what it computed of it;
// the report built on that has the bits of a fresh measurement. Efforts at
// palpha and pbeta swapped, an AOQL without its lot quality or a value
// left from the run before would show here.
TEST_F(PlanMeasuresTest, KnownMeasuresGiveTheBitsOfAFreshMeasurement) {
    struct Case {
        const char* name;
        PlanKind kind;
        CalcMode mode;
        std::vector<Answer> answers;
        bool knows_oc;  // the run computed L(palpha) and L(pbeta) exactly
    };
    const std::vector<Case> cases = {
        {"single search", PlanKind::Single, CalcMode::OptimalPlan, {V(0.01), V(0.05), V(0.05), V(0.10), V(5000)}, false},
        {"double search", PlanKind::Double, CalcMode::OptimalPlan,
         {V(0.005), V(0.03), V(0.05), V(0.10), V(2500), V(2)}, false},
        {"single values", PlanKind::Single, CalcMode::IndividualValues,
         {V(0.02), V(0.06), V(3000), V(120), V(3)}, true},
        {"double values", PlanKind::Double, CalcMode::IndividualValues,
         {V(0.01), V(0.04), V(4000), V(80), V(160), V(1), V(3), V(5)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.kind, PrintLevel::None, c.mode, c.answers);
        ASSERT_TRUE(state.last_plan.has_value());
        const KnownMeasures& known = state.last_measures;
        EXPECT_EQ(known.L_palpha.has_value(), c.knows_oc);
        EXPECT_TRUE(known.curtailed_effort_palpha && known.curtailed_effort_pbeta);
        // an AOQL whose walk ended on an enclosure is not known, and a known
        // one comes with its lot quality
        EXPECT_EQ(known.aoql.has_value(), known.aoql_p.has_value());
        EXPECT_EQ(known.effort_palpha.has_value(), c.kind == PlanKind::Double);
        const double palpha = state.params.palpha, pbeta = state.params.pbeta;
        ExpectSameBits(MeasurePlan(state.work, *state.last_plan, palpha, pbeta, &known), Fresh(palpha, pbeta));
    }
}

// Asked at the run's lot qualities, the report takes the run's values;
// asked at other lot qualities, it measures anew; a run that
// remembers a plan without computing its measures leaves none of the plan
// before.
TEST_F(PlanMeasuresTest, KnownMeasuresServeOnlyTheirPlanAndQualities) {
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues,
        {V(0.01), V(0.04), V(4000), V(80), V(160), V(1), V(3), V(5)});
    ASSERT_TRUE(state.last_measures.aoql.has_value());
    {
        // the report takes the run's values, not ones of its own: a value
        // that no measurement gives comes back as it was kept
        SCOPED_TRACE("taken from the run");
        KnownMeasures marked = state.last_measures;
        marked.aoql = 0.123456789;
        marked.curtailed_effort_pbeta = 4321.5;
        const PlanMeasures m = MeasurePlan(state.work, *state.last_plan, marked.palpha, marked.pbeta, &marked);
        EXPECT_EQ(m.aoql, 0.123456789);
        EXPECT_EQ(m.curtailed_effort_pbeta, 4321.5);
    }
    {
        SCOPED_TRACE("other qualities");
        ExpectSameBits(MeasurePlan(state.work, *state.last_plan, 0.02, 0.04, &state.last_measures), Fresh(0.02, 0.04));
        ExpectSameBits(MeasurePlan(state.work, *state.last_plan, 0.01, 0.05, &state.last_measures), Fresh(0.01, 0.05));
    }
    {
        SCOPED_TRACE("a table of another plan");
        Run(PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables,
            {Ok(), V(0.2), V(4), V(40), V(80), V(0), V(2), V(3)});
        ASSERT_TRUE(state.last_plan.has_value());
        ASSERT_EQ(state.last_plan->AsDouble().n1, 40);
        const KnownMeasures& known = state.last_measures;
        EXPECT_FALSE(known.L_palpha || known.L_pbeta || known.effort_palpha || known.effort_pbeta ||
                     known.curtailed_effort_palpha || known.curtailed_effort_pbeta || known.aoql || known.aoql_p);
        const double palpha = state.params.palpha, pbeta = state.params.pbeta;
        ExpectSameBits(MeasurePlan(state.work, *state.last_plan, palpha, pbeta, &known), Fresh(palpha, pbeta));
    }
}

}  // namespace
}  // namespace stp
