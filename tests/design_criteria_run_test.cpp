// Whole runs of the design criteria through scripted answers: the values
// each criterion asks, refusals before anything is computed, the result
// block in "erg.txt", the summary lines and the plan offered afterwards.
#include <gmock/gmock.h>

#include "design/criteria_model.h"
#include "design/criteria_search.h"
#include "design/criteria_texts.h"
#include "design/number_texts.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"
#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class CriterionRunTest : public RunFixture {
protected:
    ScriptedDialog RunCriterion(Criterion criterion, PlanKind kind, PrintLevel level, std::vector<Answer> answers,
                                bool best_faktor = false) {
        state.criteria.values.criterion = criterion;
        state.criteria.values.best_faktor = best_faktor;
        return Run(kind, level, CalcMode::Criterion, std::move(answers));
    }
};

TEST_F(CriterionRunTest, EachCriterionAsksItsValuesAfterTheLotSize) {
    struct Case {
        Criterion criterion;
        PlanKind kind;
        bool best;
        std::vector<std::string> prompts;
    };
    const std::vector<Case> cases = {
        {Criterion::Ltpd, PlanKind::Single, false, {"Eingabe N=", "Eingabe pt=", "Eingabe beta=", "Eingabe pquer="}},
        {Criterion::Ltpd, PlanKind::Double, false,
         {"Eingabe N=", "Eingabe pt=", "Eingabe beta=", "Eingabe pquer=", "Eingabe Faktor="}},
        {Criterion::Ltpd, PlanKind::Double, true, {"Eingabe N=", "Eingabe pt=", "Eingabe beta=", "Eingabe pquer="}},
        {Criterion::Aoql, PlanKind::Double, false, {"Eingabe N=", "Eingabe AOQL=", "Eingabe pquer=", "Eingabe Faktor="}},
        {Criterion::FixedC, PlanKind::Single, false,
         {"Eingabe N=", "Eingabe pbeta=", "Eingabe beta=", "Eingabe c=", "Eingabe palpha=", "Eingabe alpha="}},
        {Criterion::FixedC, PlanKind::Double, false,
         {"Eingabe N=", "Eingabe pbeta=", "Eingabe beta=", "Eingabe c=", "Eingabe palpha=", "Eingabe alpha=",
          "Eingabe Faktor="}},
        {Criterion::BestFaktor, PlanKind::Single, false,
         {"Eingabe N=", "Eingabe palpha=", "Eingabe pbeta=", "Eingabe alpha=", "Eingabe beta="}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(CriterionName(k.criterion));
        // Every prompt confirmed but the last, which is cancelled: nothing is computed or written.
        std::vector<Answer> answers(k.prompts.size() - 1, Ok());
        answers.push_back(Cancel());
        const ScriptedDialog dialog = RunCriterion(k.criterion, k.kind, PrintLevel::Brief, answers, k.best);
        EXPECT_THAT(dialog.PromptTexts(), ElementsAreArray(k.prompts));
        EXPECT_EQ(outcome.end, RunEnd::Cancelled);
        EXPECT_FALSE(FileExists());
    }
    // Ranges and the first defaults: pt 0.04, pquer 0.01, AOQL 0.02, c 0 up to N − 2.
    const ScriptedDialog ltpd = RunCriterion(Criterion::Ltpd, PlanKind::Single, PrintLevel::None, {Ok(), Cancel()});
    EXPECT_EQ(ltpd.prompts[1].shown, "0.04");
    EXPECT_EQ(ltpd.prompts[1].upper, 1.0);
    const ScriptedDialog fixed =
        RunCriterion(Criterion::FixedC, PlanKind::Single, PrintLevel::None, {Ok(), Ok(), Ok(), Cancel()});
    EXPECT_EQ(fixed.prompts[3].shown, "0");
    EXPECT_EQ(fixed.prompts[3].lower, 0.0);
    EXPECT_EQ(fixed.prompts[3].upper, 3998.0);
}

TEST_F(CriterionRunTest, AProcessAverageNotBelowTheLimitIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        Criterion criterion;
        std::vector<Answer> answers;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Criterion::Ltpd, {Ok(), V(0.02), Ok(), V(0.02)}, kBadPbarPt},
        {Criterion::Aoql, {Ok(), V(0.01), V(0.05)}, kBadPbarAoql},
        {Criterion::FixedC, {Ok(), V(0.01), Ok(), Ok(), V(0.02), Ok()}, "Parameter palpha und/oder pbeta falsch!"},
        {Criterion::BestFaktor, {Ok(), V(0.05), V(0.04)}, "Parameter palpha und/oder pbeta falsch!"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(CriterionName(k.criterion));
        state.summary.Set(1, "before");
        const ScriptedDialog dialog = RunCriterion(k.criterion, PlanKind::Single, PrintLevel::Full, k.answers);
        EXPECT_EQ(outcome.end, RunEnd::Refused);
        EXPECT_THAT(dialog.messages, ElementsAre(k.message));
        EXPECT_FALSE(FileExists());
        EXPECT_EQ(state.summary.Get(1), "before");
        EXPECT_FALSE(state.criteria.outcome.has_value());
    }
}

TEST_F(CriterionRunTest, LtpdPlanWritesItsBlockAndSummary) {
    RunCriterion(Criterion::Ltpd, PlanKind::Single, PrintLevel::Brief, {V(4000), V(0.04), V(0.1), V(0.01)});
    ASSERT_EQ(outcome.end, RunEnd::Finished);
    // The plan of the search itself, with the measures of stats/.
    Workspace ws;
    ws.SizeFor(4000);
    HypergeometricModel model(ws, 4000);
    RectifyingLimit limit;
    limit.pt = 0.04;
    limit.beta = 0.1;
    limit.pbar = 0.01;
    const auto found = RectifyingSinglePlan(model, limit);
    ASSERT_TRUE(found.has_value());
    const SinglePlan plan = found->plan;
    const double aoql = SingleAOQL(ws, 4000, plan);
    const std::string counts = "c=" + PlainInteger(plan.c) + "  n=" + PlainInteger(plan.n);
    EXPECT_THAT(BodyLines(),
                ElementsAre("LTPD-Plan  pt=  0.040000  beta=  0.100000  pquer=  0.010000", "##### optimaler Plan:", counts,
                            "L(pt)=" + SixDecimalField(SingleOC(ws, 4000, plan, 0.04)) +
                                "  mittlerer Prüfumfang bei pquer-->" + OneDecimalField(found->ati),
                            "maximaler Durchschlupf-->" + FormatReal(4, aoql, "."), ""));
    EXPECT_EQ(Summary()[0], "LTPD-Plan N= 4000 pt=0.040 beta=0.100 pquer=0.010");
    EXPECT_EQ(Summary()[1], "optimaler Plan:");
    EXPECT_EQ(Summary()[2], "c= " + PlainInteger(plan.c) + "  n= " + PlainInteger(plan.n));
    EXPECT_EQ(Summary()[3], "n = " + PlainInteger(plan.n) + ", Ac = " + PlainInteger(plan.c) +
                                ", Re = " + PlainInteger(plan.c + 1));
    EXPECT_EQ(Summary()[5], "maximaler Durchschlupf:" + FormatReal(4, aoql, "."));
    // "Einzelwerte" offers the plan found, and the outcome is kept.
    EXPECT_EQ(state.params.n, plan.n);
    EXPECT_EQ(state.params.c, plan.c);
    ASSERT_TRUE(state.criteria.outcome.has_value());
    EXPECT_EQ(state.criteria.outcome->ati_pbar, found->ati);
    ASSERT_TRUE(state.last_plan.has_value());
    EXPECT_EQ(state.last_plan->AsSingle(), plan);
    EXPECT_FALSE(state.last_plan->HasDesignPoints());
}

TEST_F(CriterionRunTest, NoPlanMeetsTheLimit) {
    // pt = 0.05 of ten items rounds to no nonconforming item at all.
    RunCriterion(Criterion::Ltpd, PlanKind::Double, PrintLevel::Brief, {V(10), V(0.05), V(0.1), V(0.01), V(2)});
    ASSERT_EQ(outcome.end, RunEnd::Finished);
    EXPECT_THAT(BodyLines(), ElementsAre("LTPD-Plan  pt=  0.050000  beta=  0.100000  pquer=  0.010000", "fak=2",
                                         "##### Keinen optimalen Plan gefunden!", ""));
    EXPECT_EQ(Summary()[0], "LTPD-Plan N= 10 pt=0.050 beta=0.100 pquer=0.010 faktor= 2");
    EXPECT_EQ(Summary()[1], "Keinen optimalen Plan gefunden!");
    ASSERT_TRUE(state.criteria.outcome.has_value());
    EXPECT_FALSE(state.criteria.outcome->found);
    EXPECT_FALSE(state.last_plan.has_value());
}

TEST_F(CriterionRunTest, ZeroAcceptanceDoublePlanAndItsReport) {
    RunCriterion(Criterion::FixedC, PlanKind::Double, PrintLevel::Brief,
                 {V(4000), V(0.04), V(0.1), V(0), V(0.01), V(0.05), V(2)});
    ASSERT_EQ(outcome.end, RunEnd::Finished);
    ASSERT_TRUE(state.criteria.outcome.has_value());
    const DoublePlan plan = state.criteria.outcome->dbl;
    EXPECT_EQ(plan.c1, 0);
    EXPECT_EQ(plan.c2, 1);
    EXPECT_EQ(plan.c3, 1);
    EXPECT_EQ(plan.n2, 2 * plan.n1);
    Workspace ws;
    ws.SizeFor(4000);
    const double at_pbeta = DoubleOC(ws, 4000, plan, 0.04);
    EXPECT_LE(at_pbeta, 0.1);
    const std::vector<std::string> body = BodyLines();
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(body[0], "Annahmezahl vorgegeben  c=0  pbeta=  0.040000  beta=  0.100000  palpha=  0.010000  alpha=  "
                       "0.050000");
    EXPECT_EQ(body[3], "fak=2");
    EXPECT_EQ(body[4], "c1=0  c2=1  c3=1  n=" + PlainInteger(plan.n1));
    EXPECT_EQ(body[5], "L(palpha)=" + SixDecimalField(DoubleOC(ws, 4000, plan, 0.01)) + "  L(pbeta)=" +
                           SixDecimalField(at_pbeta));
    // The design points are the plan's verdict in the charts.
    ASSERT_TRUE(state.last_plan.has_value());
    EXPECT_TRUE(state.last_plan->HasDesignPoints());
}

TEST_F(CriterionRunTest, BestFaktorListsEveryFactorAndMarksTheSmallestAsn) {
    RunCriterion(Criterion::BestFaktor, PlanKind::Single, PrintLevel::Brief, {V(4000), Ok(), Ok(), Ok(), Ok()});
    ASSERT_EQ(outcome.end, RunEnd::Finished);
    ASSERT_TRUE(state.criteria.outcome.has_value());
    const CriterionOutcome& out = *state.criteria.outcome;
    ASSERT_EQ(out.faktors.size(), 5u);
    ASSERT_TRUE(out.best_row.has_value());
    const std::vector<std::string> body = BodyLines();
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body[0], "Doppelplan mit bestem Faktor 1 bis 5");
    for (int f = 1; f <= 5; ++f) EXPECT_EQ(body[static_cast<std::size_t>(f)].rfind("fak=" + PlainInteger(f) + "  c1=", 0), 0u);
    EXPECT_EQ(body[6], "##### optimaler Plan:");
    EXPECT_EQ(body[7], "fak=" + PlainInteger(out.faktor));
    // The summary's last line marks the best factor.
    const std::string marked = PlainInteger(out.faktor) + "-->" + OneDecimalText(*out.asn_palpha, ".") + "*";
    EXPECT_NE(Summary()[6].find(marked), std::string::npos) << Summary()[6];
}

TEST_F(CriterionRunTest, AbbrechenEndsTheSearchAndClosesTheFile) {
    RunControl control;
    control.RequestCancel();
    state.work.control = &control;
    RunCriterion(Criterion::Aoql, PlanKind::Double, PrintLevel::Brief, {V(100000), V(0.01), V(0.002), V(1)});
    state.work.control = nullptr;
    EXPECT_EQ(outcome.end, RunEnd::Cancelled);
    EXPECT_FALSE(state.criteria.outcome.has_value());
    EXPECT_EQ(OpenHandles(), 0);
}

}  // namespace
}  // namespace stp::testing

namespace stp::testing {
namespace {

// Every value a criterion asks is explained below its field, with the
// regional decimal separator in its numbers, and the values that only the
// criteria ask are explained in their own words.
TEST(CriterionPromptHelpTest, EveryValueIsExplained) {
    const std::vector<std::pair<Criterion, std::vector<std::string>>> asked = {
        {Criterion::Ltpd, {"Eingabe N=", "Eingabe pt=", "Eingabe beta=", "Eingabe pquer=", "Eingabe Faktor="}},
        {Criterion::Aoql, {"Eingabe N=", "Eingabe AOQL=", "Eingabe pquer=", "Eingabe Faktor="}},
        {Criterion::FixedC,
         {"Eingabe N=", "Eingabe pbeta=", "Eingabe beta=", "Eingabe c=", "Eingabe palpha=", "Eingabe alpha="}},
        {Criterion::BestFaktor, {"Eingabe N=", "Eingabe palpha=", "Eingabe pbeta=", "Eingabe alpha=", "Eingabe beta="}},
    };
    for (const auto& [criterion, titles] : asked)
        for (const std::string& title : titles) {
            SCOPED_TRACE(CriterionName(criterion) + " " + title);
            const std::string help = CriterionPromptHelp(criterion, title, ",");
            EXPECT_FALSE(help.empty());
            EXPECT_EQ(help.find("0.0"), std::string::npos) << help;  // no point as the separator
        }
    EXPECT_NE(CriterionPromptHelp(Criterion::Ltpd, kPromptPt, ",").find("4 % = 0,04"), std::string::npos);
    EXPECT_NE(CriterionPromptHelp(Criterion::Aoql, kPromptPbar, ",").find("kleiner als AOQL"), std::string::npos);
    EXPECT_NE(CriterionPromptHelp(Criterion::Ltpd, kPromptPbar, ",").find("kleiner als pt"), std::string::npos);
    // beta of the LTPD plan belongs to pt, not to pbeta.
    EXPECT_NE(CriterionPromptHelp(Criterion::Ltpd, "Eingabe beta=", ",").find("Anteil pt"), std::string::npos);
    EXPECT_NE(CriterionPromptHelp(Criterion::FixedC, "Eingabe c=", ",").find("Null-Fehler-Plan"), std::string::npos);
    for (Criterion c : {Criterion::Ltpd, Criterion::Aoql, Criterion::FixedC, Criterion::BestFaktor}) {
        EXPECT_FALSE(CriterionTitle(c).empty());
        EXPECT_FALSE(CriterionDescription(c).empty());
        EXPECT_EQ(CriterionOfName(CriterionName(c)), c);
    }
}

}  // namespace
}  // namespace stp::testing
