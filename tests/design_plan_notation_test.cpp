// The usual Ac/Re notation of single and double plans.
#include <gtest/gtest.h>

#include <limits>

#include "design/plan_notation.h"

namespace stp {
namespace {

TEST(PlanNotationTest, SinglePlans) {
    struct Case {
        std::int32_t n, c;
        std::int64_t Re;
        const char* text;
    };
    const Case cases[] = {
        {80, 2, 3, "n = 80, Ac = 2, Re = 3"},
        {13, 0, 1, "n = 13, Ac = 0, Re = 1"},
        // The largest acceptance number still has a rejection number.
        {5, std::numeric_limits<std::int32_t>::max(), 2147483648LL, "n = 5, Ac = 2147483647, Re = 2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SingleNotation s = UsualNotation(SinglePlan{c.n, c.c});
        EXPECT_EQ(s.n, c.n);
        EXPECT_EQ(s.Ac, c.c);
        EXPECT_EQ(s.Re, c.Re);
        EXPECT_EQ(UsualNotationText(s), c.text);
        EXPECT_EQ(UsualNotationText(PlanSnapshot::Single(4000, SinglePlan{c.n, c.c})), c.text);
    }
}

TEST(PlanNotationTest, DoublePlansRejectAfterTheFirstSampleBeyondC2) {
    struct Case {
        std::int32_t n1, n2, c1, c2, c3;
        const char* text;
    };
    const Case cases[] = {
        {50, 100, 0, 2, 3, "n1 = 50, Ac1 = 0, Re1 = 3; n2 = 100, Ac2 = 3, Re2 = 4"},
        {32, 32, 1, 1, 4, "n1 = 32, Ac1 = 1, Re1 = 2; n2 = 32, Ac2 = 4, Re2 = 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DoubleNotation d = UsualNotation(DoublePlan{c.n1, c.n2, c.c1, c.c2, c.c3});
        EXPECT_EQ(d.n1, c.n1);
        EXPECT_EQ(d.n2, c.n2);
        EXPECT_EQ(d.Ac1, c.c1);
        EXPECT_EQ(d.Re1, c.c2 + 1);
        EXPECT_EQ(d.Ac2, c.c3);
        EXPECT_EQ(d.Re2, c.c3 + 1);
        EXPECT_EQ(UsualNotationText(d), c.text);
        EXPECT_EQ(UsualNotationText(PlanSnapshot::Double(4000, DoublePlan{c.n1, c.n2, c.c1, c.c2, c.c3})), c.text);
    }
}

}  // namespace
}  // namespace stp
