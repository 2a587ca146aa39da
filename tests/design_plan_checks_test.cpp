// Which entered plans the measures can evaluate: the checks that "Einzelwerte"
// and "Funktionen" apply before anything of a plan is computed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "design/plan_checks.h"
#include "stats/double_plan.h"
#include "stats/errors.h"
#include "stats/single_plan.h"
#include "stats/workspace.h"

namespace stp {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(PlanChecksTest, SinglePlansOnBothSidesOfTheBorders) {
    struct Case {
        std::int32_t N, n, c;
        bool evaluable;
    };
    for (const Case& k : {Case{10, 9, 0, true},       // n = N − 1
                          Case{10, 1, 0, true},       // the smallest sample
                          Case{10, 5, 7, true},       // c ≥ n: every lot accepted, still a plan
                          Case{10, 10, 1, false},     // n = N
                          Case{10, 20, 1, false},     // a sample larger than the lot
                          Case{10, 0, 0, false},      // no sample
                          Case{10, -3, 0, false},     // a negative sample
                          Case{10, 5, -1, false},     // a negative acceptance number
                          Case{9, 5, kMin, false},    // the most negative one
                          Case{kMax - 1, kMax - 2, kMax - 2, true},
                          Case{kMax - 1, kMax - 1, 0, false}}) {
        EXPECT_EQ(SinglePlanEvaluable(k.N, {k.n, k.c}), k.evaluable) << "N=" << k.N << " n=" << k.n << " c=" << k.c;
    }
}

TEST(PlanChecksTest, DoublePlansOnBothSidesOfTheBorders) {
    struct Case {
        const char* name;
        std::int32_t N, n1, n2, c1, c2, c3;
        bool evaluable;
    };
    for (const Case& k : {Case{"ordinary", 4000, 99, 99, 0, 3, 4, true},
                          Case{"n1 + n2 = N - 1", 100, 50, 49, 0, 1, 2, true},
                          Case{"c2 = n1, c3 = n1 + n2", 100, 10, 10, 0, 10, 20, true},
                          Case{"c2 = c3", 100, 10, 10, 0, 3, 3, true},
                          Case{"n1 + n2 = N", 100, 50, 50, 0, 1, 2, false},
                          Case{"n1 + n2 > N", 100, 60, 60, 0, 1, 2, false},
                          Case{"n2 past any lot", 4000, 50, kMax, 0, 1, 2, false},
                          Case{"both samples past the 32-bit range", kMax - 1, kMax, kMax, 0, 1, 2, false},
                          Case{"n2 = 0", 100, 20, 0, 0, 1, 2, false},
                          Case{"n1 negative", 100, -5, 20, 0, 1, 2, false},
                          Case{"c1 negative", 100, 20, 20, -1, 1, 2, false},
                          Case{"c1 = c2", 100, 20, 20, 2, 2, 4, false},
                          Case{"c2 > n1", 100, 10, 10, 0, 11, 12, false},
                          Case{"c3 < c2", 100, 20, 20, 0, 3, 2, false},
                          Case{"c3 > n1 + n2", 100, 10, 10, 0, 3, 21, false},
                          Case{"c2 above the lot", 10, 20, 5, 0, 12, 12, false}}) {
        EXPECT_EQ(DoublePlanEvaluable(k.N, {k.n1, k.n2, k.c1, k.c2, k.c3}), k.evaluable) << k.name;
    }
}

// The check must refuse exactly the plans that the double measures mark
// invalid; the OC at p = 0 is 1 for every plan they accept.
TEST(PlanChecksTest, DoubleCheckAgreesWithTheMeasuresOnEverySmallPlan) {
    Workspace ws;
    for (std::int32_t N = 1; N <= 7; N += 2) {
        ws.SizeFor(N);
        for (std::int32_t n1 = -1; n1 <= N + 1; ++n1)
            for (std::int32_t n2 = -1; n2 <= N + 1; ++n2)
                for (std::int32_t c1 = -1; c1 <= N + 1; ++c1)
                    for (std::int32_t c2 = -1; c2 <= N + 1; ++c2)
                        for (std::int32_t c3 = -1; c3 <= 2 * N + 2; ++c3) {
                            const bool measures = DoubleOC(ws, N, DoublePlan{n1, n2, c1, c2, c3}, 0.0) != -1.0 &&
                                                  DoubleAOQ(ws, N, DoublePlan{n1, n2, c1, c2, c3}, 0.5) != -1.0;
                            ASSERT_EQ(DoublePlanEvaluable(N, {n1, n2, c1, c2, c3}), measures)
                                << "N=" << N << " n1=" << n1 << " n2=" << n2 << " c1=" << c1 << " c2=" << c2
                                << " c3=" << c3;
                        }
    }
}

// The same for single plans with an acceptance number below the lot size (the
// AOQ of c ≥ N divides by the N − c items left): the OC and AOQ of a lot
// quality inside [0, 1] are -1, or end with a range error, exactly for the
// plans refused.
TEST(PlanChecksTest, SingleCheckAgreesWithTheMeasuresOnEverySmallPlan) {
    Workspace ws;
    const auto measures_evaluate = [&ws](std::int32_t N, std::int32_t n, std::int32_t c) {
        try {
            return SingleAOQ(ws, N, SinglePlan{n, c}, 0.5) != -1.0 && SingleOC(ws, N, SinglePlan{n, c}, 0.5) != -1.0;
        } catch (const StatsError&) {
            return false;
        }
    };
    for (std::int32_t N = 1; N <= 9; ++N) {
        ws.SizeFor(N);
        for (std::int32_t n = -3; n <= N + 2; ++n)
            for (std::int32_t c = 0; c < N; ++c) {
                const bool measures = measures_evaluate(N, n, c);
                ASSERT_EQ(SinglePlanEvaluable(N, {n, c}), measures) << "N=" << N << " n=" << n << " c=" << c;
            }
    }
}

}  // namespace
}  // namespace stp
