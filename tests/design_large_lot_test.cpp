// Lots of 10^7 to 2·10^9 items in every mode: the values are finite and lie
// at the binomial limit that the hypergeometric model approaches for a
// sample that is a tiny part of the lot.
#include <boost/math/distributions/binomial.hpp>
#include <gmock/gmock.h>

#include <cmath>
#include <regex>

#include "support/run_fixture.h"

namespace stp::testing {
namespace {

double BinomialOC(std::int32_t n, std::int32_t c, double p) {
    return boost::math::cdf(boost::math::binomial_distribution<double>(n, p), c);
}

// The number after `label` in `text`; the summary uses a point here.
double NumberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " in " << text;
    if (at == std::string::npos) return NAN;
    return std::stod(text.substr(at + label.size()));
}

class LargeLotTest : public RunFixture, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(LargeLotTest, IndividualValuesOfASinglePlan) {
    const std::int32_t N = GetParam();
    Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(N), V(20), V(1)});
    const std::string line2 = state.summary.Get(2);
    EXPECT_NEAR(NumberAfter(line2, "L(palpha)= "), BinomialOC(20, 1, 0.01), 1e-5);
    EXPECT_NEAR(NumberAfter(line2, "L(pbeta)= "), BinomialOC(20, 1, 0.04), 1e-5);
    // Curtailed inspection at the binomial limit: n·L + Σ j·q(j).
    const double effort = NumberAfter(state.summary.Get(3), "palpha-->");
    EXPECT_GT(effort, 19.0);
    EXPECT_LE(effort, 20.0);
    // AOQL of n = 20, c = 1 at the binomial limit: max over p of p·L(p) ≈ 0.0414.
    const double aoql = NumberAfter(state.summary.Get(4), "Durchschlupf:");
    EXPECT_NEAR(aoql, 0.04138, 2e-5);
}

TEST_P(LargeLotTest, IndividualValuesOfADoublePlan) {
    const std::int32_t N = GetParam();
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(N), V(99), V(99), V(0), V(3), V(4)});
    // Binomial limit of the double plan 99/99, 0/3/4.
    auto oc = [](double p) {
        boost::math::binomial_distribution<double> first(99, p), second(99, p);
        double L = boost::math::pdf(first, 0);
        for (int k = 1; k <= 3; ++k) L += boost::math::pdf(first, k) * boost::math::cdf(second, 4 - k);
        return L;
    };
    const std::string line3 = state.summary.Get(3);
    EXPECT_NEAR(NumberAfter(line3, "L(palpha)= "), oc(0.01), 1e-4);
    EXPECT_NEAR(NumberAfter(line3, "L(pbeta)= "), oc(0.04), 1e-4);
    const double aoql = NumberAfter(state.summary.Get(6), "Durchschlupf:");
    // At the binomial limit the outgoing share of an accepted lot is p.
    double limit = 0.0;
    for (int i = 1; i <= 2000; ++i) limit = std::max(limit, i * 1e-4 * oc(i * 1e-4));
    EXPECT_NEAR(aoql, limit, 2e-5);
}

TEST_P(LargeLotTest, OptimalPlansMeetBothPointsAtTheBinomialLimit) {
    const std::int32_t N = GetParam();
    Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(N)});
    const std::int32_t n = state.params.n, c = state.params.c;
    ASSERT_LT(n, N);
    EXPECT_GE(BinomialOC(n, c, 0.01), 0.95 - 1e-4);
    EXPECT_LE(BinomialOC(n, c, 0.04), 0.1 + 1e-4);
    EXPECT_TRUE(std::isfinite(NumberAfter(state.summary.Get(5), "Durchschlupf:")));

    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(N), V(1)});
    EXPECT_EQ(state.summary.Get(7), "Existenztest erfolgreich.");
    EXPECT_THAT(state.summary.Get(3), ::testing::StartsWith("c1= "));
    const double ue = NumberAfter(state.summary.Get(4), "palpha-->");
    const double ce = NumberAfter(state.summary.Get(5), "palpha-->");
    EXPECT_GT(ue, 0.0);
    EXPECT_LE(ce, ue);
}

TEST_P(LargeLotTest, FunctionTablesFollowTheBinomialLimit) {
    const std::int32_t N = GetParam();
    Run(PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {V(N), V(0.1), V(10), V(50), V(2)});
    const auto body = BodyLines();
    ASSERT_EQ(body.size(), 1u + 10u + 1u);
    for (std::size_t i = 1; i <= 10; ++i) {
        std::istringstream row(body[i]);
        double p = 0, oc = 0, aoq = 0, effort = 0;
        row >> p >> oc >> aoq >> effort;
        SCOPED_TRACE(body[i]);
        EXPECT_NEAR(oc, BinomialOC(50, 2, p), 1e-5);
        EXPECT_NEAR(aoq, p * oc, 1e-5);
        EXPECT_GT(effort, 0.0);
        EXPECT_LE(effort, 50.0);
    }
}

// A tight design on a lot of a million: its plan, n about 3900 with c = 7,
// forms products beyond the 32-bit range in the curtailed effort.
TEST_F(RunFixture, TightDesignOnAMillionItemsGetsItsValues) {
    Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {V(0.001), V(0.003), V(0.05), V(0.1), V(1000000)});
    EXPECT_EQ(state.params.c, 7);
    EXPECT_NEAR(state.params.n, 3900, 100);
    const double effort = NumberAfter(state.summary.Get(4), "palpha-->");
    EXPECT_GT(effort, 3000.0);
    EXPECT_LE(effort, state.params.n);

    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {V(0.001), V(0.003), V(0.05), V(0.1), V(1000000), V(2)});
    EXPECT_THAT(state.summary.Get(3), ::testing::StartsWith("c1= "));
    EXPECT_TRUE(std::isfinite(NumberAfter(state.summary.Get(5), "palpha-->")));
}

INSTANTIATE_TEST_SUITE_P(Lots, LargeLotTest, ::testing::Values(10000000, 100000000, 2000000000),
                         [](const auto& info) { return std::string("N").append(std::to_string(info.param)); });

}  // namespace
}  // namespace stp::testing
