// Whole "Optimaler Plan" runs, single and double, through scripted answers:
// trace lines, result blocks and summary lines.
#include <boost/math/distributions/hypergeometric.hpp>
#include <gmock/gmock.h>

#include <cmath>
#include <regex>

#include "design/number_texts.h"
#include "stats/double_plan.h"
#include "support/reference.h"
#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Independent reference values from Boost.Math's hypergeometric distribution.
unsigned Defects(std::int32_t N, double p) { return static_cast<unsigned>(std::nearbyint(static_cast<long double>(N) * p)); }

double BoostSingleOC(std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    const unsigned D = Defects(N, p);
    boost::math::hypergeometric_distribution<double> h(D, n, N);
    const unsigned lo = static_cast<unsigned>(std::max(0, n + static_cast<int>(D) - N));
    if (static_cast<unsigned>(c) < lo) return 0.0;
    return boost::math::cdf(h, std::min<unsigned>(c, std::min<unsigned>(n, D)));
}

// L(p) of a double plan straight from the decision rule: accept with
// d1 ≤ c1; with c1 < d1 ≤ c2 take the second sample from the N - n1 items
// left, D - d1 of them nonconforming, and accept with d1 + d2 ≤ c3.
double BoostDoubleOC(std::int32_t N, const DoublePlan& plan, double p) {
    const long D = Defects(N, p);
    auto pdf = [](long lot, long defects, long n, long x) -> double {
        if (x < std::max(0L, n + defects - lot) || x > std::min(n, defects)) return 0.0;
        boost::math::hypergeometric_distribution<double> h(static_cast<unsigned>(defects), static_cast<unsigned>(n),
                                                           static_cast<unsigned>(lot));
        return boost::math::pdf(h, static_cast<unsigned>(x));
    };
    double L = 0.0;
    for (long d1 = 0; d1 <= plan.c2; ++d1) {
        const double first = pdf(N, D, plan.n1, d1);
        if (d1 <= plan.c1) {
            L += first;
            continue;
        }
        double second = 0.0;
        for (long d2 = 0; d2 <= plan.c3 - d1; ++d2) second += pdf(N - plan.n1, D - d1, plan.n2, d2);
        L += first * second;
    }
    return L;
}

// Expected items inspected when inspection stops at the (c+1)-th nonconforming item.
double BoostCurtailedEffort(std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    return static_cast<double>(CurtailedEffortReference(N, Defects(N, p), n, c));
}

double BoostSingleAOQL(std::int32_t N, std::int32_t n, std::int32_t c) {
    double best = 0.0;
    for (std::int32_t D = 0; D <= N; ++D) {
        boost::math::hypergeometric_distribution<double> h(D, n, N);
        double a = 0.0;
        for (int x = std::max(0, n + D - N); x <= std::min({c, n, D}); ++x)
            a += boost::math::pdf(h, x) * (D - x) / (N - x);
        best = std::max(best, a);
    }
    return best;
}

class OptimalPlanTest : public RunFixture {};

TEST_F(OptimalPlanTest, SingleDefaultsAtBriefPrint) {
    Run(PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok()});
    const auto body = BodyLines();
    ASSERT_EQ(body.size(), 10u);
    EXPECT_EQ(body[0], "c= 0  n= 57  L(palpha)=  0.561615  L(pbeta)=  0.095978");
    EXPECT_THAT(body[1], StartsWith("c= 1  n= 95  L(palpha)="));
    EXPECT_THAT(body[2], StartsWith("c= 2  n= 131  L(palpha)="));
    EXPECT_THAT(body[3], StartsWith("c= 3  n= 164  L(palpha)="));
    EXPECT_EQ(body[4], "c= 4  n= 196  L(palpha)=  0.956170  L(pbeta)=  0.098586");
    EXPECT_EQ(body[5], "##### optimaler Plan:");
    EXPECT_EQ(body[6], "c=4  n=196");
    const double ea = BoostCurtailedEffort(4000, 196, 4, 0.01);
    const double eb = BoostCurtailedEffort(4000, 196, 4, 0.04);
    EXPECT_EQ(body[7], "Prüfaufwand (abbrechende Kontrolle) bei palpha-->" + OneDecimalField(ea) +
                           "  bei pbeta-->" + OneDecimalField(eb));
    const double aoql = BoostSingleAOQL(4000, 196, 4);
    EXPECT_EQ(body[8], "maximaler Durchschlupf-->" + FormatReal(4, aoql, "."));
    EXPECT_EQ(body[9], "");

    EXPECT_THAT(Summary(), ElementsAre("N= 4000 palpha=0.010 pbeta=0.040 alpha=0.050  beta=0.100", "optimaler Plan:",
                                       "c= 4  n= 196",
                                       "Prüfaufwand abbrechende Kontrolle bei palpha-->" + OneDecimalText(ea, ".") +
                                           "  bei pbeta-->" + OneDecimalText(eb, "."),
                                       "maximaler Durchschlupf:" + FormatReal(4, aoql, "."), " ", " "));
    EXPECT_EQ(state.params.n, 196);
    EXPECT_EQ(state.params.c, 4);
}

TEST_F(OptimalPlanTest, SingleDefaultsAtFullPrintTraceEveryStep) {
    Run(PlanKind::Single, PrintLevel::Full, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok()});
    const auto body = BodyLines();
    ASSERT_EQ(body.size(), 205u + 5u);
    EXPECT_EQ(body[0], "c= 0  n= 1  L(pbeta)=  0.960000");
    int pbeta_lines = 0, palpha_lines = 0;
    for (std::size_t i = 0; i < 205; ++i) {
        if (body[i].find("L(palpha)=") != std::string::npos)
            ++palpha_lines;
        else if (body[i].find("L(pbeta)=") != std::string::npos)
            ++pbeta_lines;
    }
    EXPECT_EQ(pbeta_lines, 200);
    EXPECT_EQ(palpha_lines, 5);
    EXPECT_EQ(body[204], "c= 4  n= 196  L(palpha)=  0.956170  L(pbeta)=  0.098586");
    // The step before it evaluated the same plan at pbeta.
    EXPECT_EQ(body[203], "c= 4  n= 196  L(pbeta)=  0.098586");
}

TEST_F(OptimalPlanTest, SingleSmallLots) {
    // N = 3: palpha and pbeta both stand for no nonconforming item, so no
    // plan can tell them apart; the run says so instead of searching.
    auto refused = Run(PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(3)});
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    EXPECT_THAT(refused.messages, ElementsAre("Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.04 "
                                              "stehen bei N = 3 für dieselbe Anzahl fehlerhafter Einheiten im Los (0)."));
    EXPECT_FALSE(FileExists());

    // N = 50: 50 · 0.01 in extended precision lies just above one half, so
    // the lot holds one nonconforming item at palpha.
    Run(PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(50)});
    const auto body = BodyLines();
    ASSERT_GE(body.size(), 2u);
    EXPECT_THAT(body[0], StartsWith("c= 0  n= 34  L(palpha)=  0.320000  L(pbeta)="));
    EXPECT_EQ(body[1], "c= 1  n= 48  L(palpha)=  1.000000  L(pbeta)=  0.079184");
    EXPECT_EQ(state.summary.Get(3), "c= 1  n= 48");

    // N = 1 is the smallest lot: it has no sample to draw, and its points
    // stand for the same count.
    Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(1)});
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    EXPECT_EQ(state.summary.Get(3), "c= 1  n= 48") << "the summary of the run before";
}

TEST_F(OptimalPlanTest, SinglePlansMeetBothPointsByAnIndependentMethod) {
    struct Case {
        std::int32_t N;
        double palpha, pbeta, alpha, beta;
    };
    // Lots and design points of the kind found in published tables of
    // hypergeometric single plans.
    const std::vector<Case> cases = {
        {1000, 0.01, 0.05, 0.05, 0.10}, {500, 0.02, 0.08, 0.05, 0.10}, {10000, 0.005, 0.02, 0.05, 0.10},
        {200, 0.01, 0.10, 0.05, 0.05},  {2500, 0.015, 0.06, 0.10, 0.10},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "N=" << k.N << " palpha=" << k.palpha << " pbeta=" << k.pbeta);
        Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {V(k.palpha), V(k.pbeta), V(k.alpha), V(k.beta), V(k.N)});
        const std::int32_t n = state.params.n, c = state.params.c;
        ASSERT_LT(n, k.N);
        EXPECT_GE(BoostSingleOC(k.N, n, c, k.palpha), 1 - k.alpha - 1e-12);
        EXPECT_LE(BoostSingleOC(k.N, n, c, k.pbeta), k.beta + 1e-12);
        // n is the smallest size for this c that meets the consumer's point ...
        EXPECT_GT(BoostSingleOC(k.N, n - 1, c, k.pbeta), k.beta);
        // ... and no smaller acceptance number meets both points at any size up to n.
        if (c > 0) {
            for (std::int32_t m = 1; m <= n; ++m) {
                if (BoostSingleOC(k.N, m, c - 1, k.pbeta) <= k.beta) {
                    EXPECT_LT(BoostSingleOC(k.N, m, c - 1, k.palpha), 1 - k.alpha) << "m=" << m;
                    break;
                }
            }
        }
    }
}

TEST_F(OptimalPlanTest, DoubleDefaultsAtBriefPrint) {
    Run(PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok()});
    const auto body = BodyLines();
    ASSERT_EQ(body.size(), 2u + 37u + 5u + 1u);
    EXPECT_EQ(body[0], "Existenztest erfolgreich Wkt.=  0.000000");
    EXPECT_EQ(body[1], "fak=1");
    EXPECT_EQ(body[2], "c1=0  c2=1  c3=1  n=1  L(pbeta)=  0.998410");
    int pbeta = 0, palpha = 0, stars = 0;
    for (std::size_t i = 2; i < 39; ++i) {
        if (body[i] == "****")
            ++stars;
        else if (body[i].find("L(palpha)=") != std::string::npos)
            ++palpha;
        else if (body[i].find("L(pbeta)=") != std::string::npos)
            ++pbeta;
    }
    EXPECT_EQ(pbeta, 18);
    EXPECT_EQ(palpha, 18);
    EXPECT_EQ(stars, 1);
    const auto star = std::find(body.begin(), body.end(), "****");
    ASSERT_NE(star, body.end());
    EXPECT_EQ(*(star - 1), "c1=0  c2=3  c3=4  n=99  L(palpha)=  0.950318  L(pbeta)=  0.096903  m=85");
    EXPECT_THAT(std::vector<std::string>(body.end() - 6, body.end()),
                ElementsAre("##### optimaler Plan:", "c1=0  c2=3  c3=4  n=99",
                            "Prüfaufwand nicht abbrechende Kontrolle bei palpha-->     160.2  bei pbeta-->     140.4",
                            "Prüfaufwand abbrechende Kontrolle bei palpha-->     158.9  bei pbeta-->     105.2",
                            "maximaler Durchschlupf:0.01239", ""));
    EXPECT_THAT(Summary(),
                ElementsAre("N= 4000 palpha=0.010 pbeta=0.040 alpha=0.050 beta=0.100 faktor= 1", "optimaler Plan:",
                            "c1= 0  c2= 3  c3= 4  n= 99",
                            "Prüfaufwand nicht abbrechende Kontrolle bei palpha-->160.2  bei pbeta-->140.4",
                            "Prüfaufwand abbrechende Kontrolle bei palpha-->158.9  bei pbeta-->105.2",
                            "maximaler Durchschlupf:0.01239  Anzahl Erfolge: 1", " "));
}

TEST_F(OptimalPlanTest, DoubleDefaultsAtFullAndNoPrint) {
    Run(PlanKind::Double, PrintLevel::Full, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok()});
    EXPECT_EQ(BodyLines().size(), 2u + 256u + 5u + 1u);

    WriteFile("old");
    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok()});
    EXPECT_EQ(FileText(), "old");
    EXPECT_EQ(state.summary.Get(7), "Existenztest erfolgreich.");
    EXPECT_EQ(state.summary.Get(3), "c1= 0  c2= 3  c3= 4  n= 99");
    // The plan values hold the plan found.
    const DesignParameters& P = state.params;
    EXPECT_EQ((DoublePlan{P.n1, P.n2, P.c1, P.c2, P.c3}), (DoublePlan{99, 99, 0, 3, 4}));
}

TEST_F(OptimalPlanTest, DoubleWithoutPlan) {
    // N = 1 has no sample to draw: the run refuses before the factor prompt.
    auto refused = Run(PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(1)});
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    EXPECT_EQ(refused.messages.size(), 1u);
    EXPECT_FALSE(FileExists());

    // N = 10, pbeta = 0.1: one nonconforming item at pbeta, which a double
    // plan of at most nine items leaves unseen with probability 1/10 or more,
    // so no plan has L(pbeta) < beta = 0.1. Once n1 + n2 reaches the lot
    // nothing can change any more and the search ends after the first
    // combination.
    auto dialog =
        Run(PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), V(0.1), Ok(), Ok(), V(10), Ok()});
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_THAT(BodyLines(), ElementsAre("Existenztest negativ Wkt.=  0.500000", "fak=1",
                                         "c1=0  c2=1  c3=1  n=1  L(pbeta)=  1.000000",
                                         "c1=0  c2=1  c3=1  n=5  L(palpha)= -1.000000  L(pbeta)= -1.000000  m=5",
                                         "##### Keinen optimalen Plan gefunden!", ""));
    EXPECT_THAT(Summary(), ElementsAre("N= 10 palpha=0.010 pbeta=0.100 alpha=0.050 beta=0.100 faktor= 1",
                                       "optimaler Plan:", "Keinen optimalen Plan gefunden!", " ", " ", " ", " "));

    // Print level 1 puts the negative existence test into line 7.
    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(10), V(3)});
    EXPECT_EQ(state.summary.Get(7), "Existenztest negativ.");
    EXPECT_EQ(state.summary.Get(1), "N= 10 palpha=0.010 pbeta=0.100 alpha=0.050 beta=0.100 faktor= 3");
}

TEST_F(OptimalPlanTest, IndividualValuesOfferThePlanFound) {
    Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok()});
    auto dialog = Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Ok(), Cancel()});
    ASSERT_EQ(dialog.prompts.size(), 5u);
    EXPECT_EQ(dialog.prompts[3].text, "Eingabe n=");
    EXPECT_EQ(dialog.prompts[3].shown, "196");
    EXPECT_EQ(dialog.prompts[4].shown, "4");
}

TEST_F(OptimalPlanTest, SingleWithoutPlanSaysSoLikeTheDoubleSearch) {
    // N = 19, palpha = 0.06 (1 item), pbeta = 0.1 (2 items), alpha = 0.2,
    // beta = 0.1: at c = 0 the plan meeting the consumer's point (n = 13,
    // L(pbeta) = 30/342) fails the producer's point (6/19); at c = 1 no sample
    // below N meets the consumer's point (n = 18 gives 2/19), and the walk
    // ends at n = N.
    Run(PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan, {V(0.06), V(0.1), V(0.2), V(0.1), V(19)});
    EXPECT_THAT(Summary(), ElementsAre("N= 19 palpha=0.060 pbeta=0.100 alpha=0.200  beta=0.100", "optimaler Plan:",
                                       "Keinen optimalen Plan gefunden!", " ", " ", " ", " "));
    // The file shows the search and the same verdict.
    EXPECT_THAT(BodyLines(), ElementsAre("c= 0  n= 13  L(palpha)=  0.315789  L(pbeta)=  0.087719",
                                         "c= 1  n= 19  L(palpha)= -1.000000  L(pbeta)=  0.105263",
                                         "##### Keinen optimalen Plan gefunden!", ""));
    EXPECT_FALSE(state.last_plan) << "no plan for the charts";
}

TEST_F(OptimalPlanTest, DoubleSearchOffersThePlanFoundToIndividualValues) {
    // The user's job: lots of 2 500, 0.5 % accepted with 95 %, 3 % rejected with 90 %.
    auto search = Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan,
                      {V(0.005), V(0.03), V(0.05), V(0.10), V(2500), Ok()});
    ASSERT_EQ(state.summary.Get(3), "c1= 0  c2= 2  c3= 3  n= 110");
    const std::string aoql_line = state.summary.Get(6);
    auto values = Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues,
                      {Ok(), Ok(), Ok(), Ok(), Ok(), Ok(), Ok(), Ok()});
    ASSERT_EQ(values.prompts.size(), 8u);
    std::vector<std::string> offered;
    for (std::size_t i = 3; i < 8; ++i) offered.push_back(values.prompts[i].text + values.prompts[i].shown);
    EXPECT_THAT(offered, ElementsAre("Eingabe n1=110", "Eingabe n2=110", "Eingabe c1=0", "Eingabe c2=2", "Eingabe c3=3"));
    EXPECT_EQ(state.summary.Get(2), "n1= 110 n2= 110 c1= 0 c2= 2 c3= 3");
    // The evaluated plan is the one found: it meets the consumer's point,
    // and its AOQL is the one the search reported.
    Workspace ws;
    ws.SizeFor(2500);
    EXPECT_LT(DoubleOC(ws, 2500, {110, 110, 0, 2, 3}, 0.03), 0.10);
    EXPECT_THAT(aoql_line, StartsWith(state.summary.Get(6) + "  Anzahl Erfolge: "));
}

TEST_F(OptimalPlanTest, DoubleSearchOffersTheSecondSampleOfItsFactor) {
    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {V(0.005), V(0.03), V(0.05), V(0.10), V(2500), V(3)});
    const DesignParameters& P = state.params;
    ASSERT_NE(state.summary.Get(3), "Keinen optimalen Plan gefunden!");
    EXPECT_EQ(state.summary.Get(3), "c1= " + std::to_string(P.c1) + "  c2= " + std::to_string(P.c2) +
                                        "  c3= " + std::to_string(P.c3) + "  n= " + std::to_string(P.n1));
    EXPECT_EQ(P.n2, 3 * P.n1);
}

TEST_F(OptimalPlanTest, DoubleSearchWithoutPlanKeepsThePlanValues) {
    state.params.n1 = 7;
    state.params.n2 = 8;
    state.params.c1 = 1;
    state.params.c2 = 2;
    state.params.c3 = 5;
    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), V(0.1), Ok(), Ok(), V(10), Ok()});
    ASSERT_EQ(state.summary.Get(3), "Keinen optimalen Plan gefunden!");
    const DesignParameters& P = state.params;
    EXPECT_EQ((DoublePlan{P.n1, P.n2, P.c1, P.c2, P.c3}), (DoublePlan{7, 8, 1, 2, 5}));
}

TEST_F(OptimalPlanTest, DoublePlansOfLargerFactorsMeetBothPointsByAnIndependentMethod) {
    // Lots of 2 500; 0.5 % accepted with 95 %, 3 % rejected with 90 %.
    const double palpha = 0.005, pbeta = 0.03, alpha = 0.05, beta = 0.10;
    for (std::int32_t faktor : {2, 3, 5}) {
        SCOPED_TRACE(::testing::Message() << "faktor " << faktor);
        Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan,
            {V(palpha), V(pbeta), V(alpha), V(beta), V(2500), V(faktor)});
        ASSERT_NE(state.summary.Get(3), "Keinen optimalen Plan gefunden!");
        const DesignParameters& P = state.params;
        const DoublePlan plan{P.n1, P.n2, P.c1, P.c2, P.c3};
        EXPECT_EQ(plan.n2, faktor * plan.n1);
        // Both points hold, a margin of 1e-9 above the rounding of either method.
        EXPECT_GE(BoostDoubleOC(2500, plan, palpha), 1.0 - alpha - 1e-9);
        EXPECT_LT(BoostDoubleOC(2500, plan, pbeta), beta + 1e-9);
        // The same acceptance numbers with a first sample one smaller fail
        // the consumer's point: the first sample is the smallest.
        const DoublePlan smaller{plan.n1 - 1, faktor * (plan.n1 - 1), plan.c1, plan.c2, plan.c3};
        EXPECT_GE(BoostDoubleOC(2500, smaller, pbeta), beta - 1e-9);
    }
}

}  // namespace
}  // namespace stp::testing
