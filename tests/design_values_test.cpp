// "Einzelwerte" and "Funktionen" as whole runs through scripted answers.
#include <gmock/gmock.h>

#include "design/number_texts.h"
#include "design/run_error.h"
#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kDone = "Funktionsberechnung abgeschlossen. Ergebnis auf Datei.";

std::string Column(const std::string& row, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) start = row.find("  ", start) + 2;
    const std::size_t end = row.find("  ", start);
    return row.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class IndividualValuesTest : public RunFixture {};

TEST_F(IndividualValuesTest, RefusedPlansShowTheMessageAndKeepTheEnteredValues) {
    struct Case {
        const char* name;
        PlanKind kind;
        std::vector<Answer> plan;
    };
    const std::vector<Case> cases = {
        {"c = n", PlanKind::Single, {V(5), V(5)}},
        {"c negative", PlanKind::Single, {V(5), V(-1)}},
        {"c1 negative", PlanKind::Double, {V(20), V(20), V(-1), V(2), V(3)}},
        {"c1 > c2", PlanKind::Double, {V(20), V(20), V(3), V(2), V(3)}},
        {"c2 = n1", PlanKind::Double, {V(20), V(20), V(0), V(20), V(21)}},
        {"c3 < c2", PlanKind::Double, {V(20), V(20), V(0), V(3), V(2)}},
        {"c3 = n1 + n2", PlanKind::Double, {V(20), V(20), V(0), V(3), V(40)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Answer> answers = {Ok(), Ok(), Ok()};
        answers.insert(answers.end(), c.plan.begin(), c.plan.end());
        WriteFile("old");
        auto dialog = Run(c.kind, PrintLevel::Full, CalcMode::IndividualValues, answers);
        EXPECT_THAT(dialog.messages, ElementsAre("++++ falsche Eingabe"));
        EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
        EXPECT_EQ(FileText(), "old");
        // The entered values become the defaults of the next prompts.
        auto next = Run(c.kind, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Cancel()});
        EXPECT_EQ(next.prompts[3].shown, PlainInteger(static_cast<std::int64_t>(c.plan[0].value)));
    }
}

TEST_F(IndividualValuesTest, SinglePlans) {
    Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(196), V(4)});
    EXPECT_EQ(state.summary.Get(1), "N= 4000 palpha=0.010 pbeta=0.040 alpha=0.050 beta=0.100");
    EXPECT_THAT(state.summary.Get(2), StartsWith("n= 196  c= 4  L(palpha)= 0.956170  L(pbeta)= 0.0985"));
    EXPECT_THAT(state.summary.Get(3), StartsWith("Prüfaufwand (abbrechende Kontrolle) bei palpha-->"));
    EXPECT_THAT(state.summary.Get(4), StartsWith("maximaler Durchschlupf:0.0"));
    const auto summary = Summary();
    EXPECT_THAT(std::vector<std::string>(summary.begin() + 4, summary.end()), ElementsAre(" ", " ", " "));

    // n ≥ N passes this mode's test; the measures give their invalid values.
    Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(100), V(100), V(2)});
    EXPECT_EQ(state.summary.Get(2), "n= 100  c= 2  L(palpha)= -1.00000  L(pbeta)= -1.00000");
    EXPECT_EQ(state.summary.Get(3), "Prüfaufwand (abbrechende Kontrolle) bei palpha-->-1.0  bei pbeta-->-1.0");
    EXPECT_EQ(state.summary.Get(4), "maximaler Durchschlupf:0.000");

    // The smallest plan.
    Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(4000), V(1), V(0)});
    EXPECT_THAT(state.summary.Get(2), StartsWith("n= 1  c= 0  L(palpha)= 0.990000  L(pbeta)= 0.960000"));
}

TEST_F(IndividualValuesTest, DoublePlans) {
    Run(PlanKind::Double, PrintLevel::Brief, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(99), V(99), V(0), V(3), V(4)});
    EXPECT_THAT(Summary(), ElementsAre("N= 4000 palpha=0.010 pbeta=0.040 alpha=0.050 beta=0.100",
                                       "n1= 99 n2= 99 c1= 0 c2= 3 c3= 4", StartsWith("L(palpha)= 0.950317514"),
                                       "Prüfaufwand nicht abbrechende Kontrolle bei palpha-->160.2  bei pbeta-->140.4",
                                       "Prüfaufwand abbrechende Kontrolle bei palpha-->158.9  bei pbeta-->105.2",
                                       "maximaler Durchschlupf:0.01239", " "));
    EXPECT_THAT(state.summary.Get(3), HasSubstr("  L(pbeta)= 0.09690337"));
    EXPECT_FALSE(FileExists());

    // c1 = c2 passes this mode's test but not the measures' one.
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(50), V(50), V(2), V(2), V(4)});
    EXPECT_EQ(state.summary.Get(3), "L(palpha)= -1  L(pbeta)= -1");
    EXPECT_EQ(state.summary.Get(6), "maximaler Durchschlupf:0.000");
}

TEST_F(IndividualValuesTest, CancelKeepsTheValuesConfirmedBeforeIt) {
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(30), V(60), V(1), Cancel()});
    EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
    auto next = Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok(), Cancel()});
    EXPECT_EQ(next.prompts[3].shown, "30");
    EXPECT_EQ(next.prompts[4].shown, "60");
    EXPECT_EQ(next.prompts[5].shown, "1");
}

TEST_F(IndividualValuesTest, CountsBeyondTheLotEndTheRunWithAClearMessage) {
    ScriptedDialog dialog({Ok(), Ok(), V(10), V(20), V(5), V(0), V(12), V(12)});
    try {
        CalculationRun(state, dialog, PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues);
        FAIL() << "expected a range error";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "Bereichsfehler: c2 = 12 größer als N = 10");
    }
    // The window's state stays usable for the next run.
    Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(5), V(1)});
    EXPECT_THAT(state.summary.Get(2), StartsWith("n= 5  c= 1"));
}

class FunctionTablesTest : public RunFixture {};

TEST_F(FunctionTablesTest, GridsOfBothPlanKinds) {
    struct Case {
        const char* name;
        PlanKind kind;
        std::vector<Answer> answers;  // N, Endwert, nstuetz, plan
        std::size_t rows;
        const char* first_p;
        const char* last_p;
    };
    const std::vector<Case> cases = {
        {"single defaults", PlanKind::Single, {Ok(), Ok(), Ok(), V(196), V(4)}, 200, "0.0025000", "0.50000"},
        {"double defaults", PlanKind::Double, {Ok(), Ok(), Ok(), V(99), V(99), V(0), V(3), V(4)}, 200, "0.0000", "0.49750"},
        {"single 0.2 / 4", PlanKind::Single, {Ok(), V(0.2), V(4), V(196), V(4)}, 4, "0.050000", "0.20000"},
        {"double 0.2 / 4", PlanKind::Double, {Ok(), V(0.2), V(4), V(99), V(99), V(0), V(3), V(4)}, 5, "0.0000", "0.20000"},
        {"single step raised", PlanKind::Single, {Ok(), V(0.01), V(200), V(196), V(4)}, 200, "0.00025000", "0.050000"},
        {"double step raised", PlanKind::Double, {Ok(), V(0.01), V(200), V(99), V(99), V(0), V(3), V(4)}, 40, "0.0000",
         "0.0097500"},
        {"single nstuetz negative", PlanKind::Single, {V(1000), V(0.01), V(-5), V(50), V(1)}, 0, "", ""},
        // The tenth accumulated step of 1/N is 0.010000000000000002, past Endwert.
        {"double nstuetz negative", PlanKind::Double, {V(1000), V(0.01), V(-5), V(50), V(50), V(0), V(2), V(3)}, 10,
         "0.0000", "0.0090000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.params.nstuetz = 200;
        Run(c.kind, PrintLevel::None, CalcMode::FunctionTables, c.answers);
        auto body = BodyLines();
        const std::size_t head = c.kind == PlanKind::Single ? 1 : 2;
        ASSERT_EQ(body.size(), head + c.rows + 1);
        EXPECT_EQ(body.back(), "");
        if (c.rows > 0) {
            EXPECT_EQ(Column(body[head], 0), c.first_p);
            EXPECT_EQ(Column(body[head + c.rows - 1], 0), c.last_p);
        }
        EXPECT_EQ(state.summary.Get(1), kDone);
    }
}

TEST_F(FunctionTablesTest, RowsOfTheDefaultDoublePlan) {
    Run(PlanKind::Double, PrintLevel::Brief, CalcMode::FunctionTables, {Ok(), Ok(), Ok(), V(99), V(99), V(0), V(3), V(4)});
    const auto body = BodyLines();
    ASSERT_GE(body.size(), 6u);
    EXPECT_EQ(body[0], "OC-Funktion/mittlerer Durchschlupf/Prüfaufwand mit/ohne Abbruch der Kontrolle");
    EXPECT_EQ(body[1], "für N=4000  n1= 99  n2= 99  c1= 0  c2= 3  c3=4");
    // p = 0: every lot accepted after the first sample.
    EXPECT_EQ(body[2], "0.0000  1.000000000  0.000000000  99.00000000  99.00000000");
    // p = 0.01 is the fifth row (step 0.0025).
    EXPECT_THAT(body[6], StartsWith("0.010000  0.9503175142  "));
}

TEST_F(FunctionTablesTest, SingleRowsAndLotQualitiesAboveOne) {
    Run(PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {V(1000), V(1), V(100), V(50), V(2)});
    const auto body = BodyLines();
    ASSERT_EQ(body.size(), 1u + 100u + 1u);
    EXPECT_EQ(body[0], "OC-Funktion/mittlerer Durchschlupf/Prüfaufwand für N=1000  n= 50  c= 2");
    // The accumulated p passes 1 in the last row: the measures are invalid there.
    EXPECT_EQ(body[100], "1.0000  -1.000000000  -1.000000000  -1.000000000");
}

TEST_F(FunctionTablesTest, RefusedAndCancelledInputsLeaveTheHeaderOnly) {
    struct Case {
        const char* name;
        PlanKind kind;
        std::vector<Answer> answers;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"nstuetz 0", PlanKind::Single, {Ok(), Ok(), V(0)}, {"Parameter nstuetz falsch!"}},
        {"cancel at Endwert", PlanKind::Double, {Ok(), Cancel()}, {}},
        {"cancel at n", PlanKind::Single, {Ok(), Ok(), V(10), Cancel()}, {}},
        {"cancel at c3", PlanKind::Double, {Ok(), Ok(), V(10), V(20), V(20), V(0), V(2), Cancel()}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Run(c.kind, PrintLevel::None, CalcMode::FunctionTables, c.answers);
        EXPECT_EQ(dialog.messages, c.messages);
        EXPECT_EQ(FileLines().size(), 5u);  // header only, no closing line
        EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
    }
    // nstuetz entered before a cancel stays.
    EXPECT_EQ(state.params.nstuetz, 10);
}

TEST_F(FunctionTablesTest, OtherPlanKindsWriteNoTable) {
    Run(static_cast<PlanKind>(3), PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), Ok()});
    EXPECT_EQ(BodyLines(), std::vector<std::string>{""});
    EXPECT_EQ(state.summary.Get(1), kDone);
}

TEST_F(FunctionTablesTest, DiagnosticsOfTheDoubleMeasuresAppearAndTheTableGoesOn) {
    // Endwert 1 with the step 0.5: p = 1 makes every item left nonconforming.
    auto dialog = Run(PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables, {V(10), V(1), V(2), V(2), V(2), V(0), V(1), V(1)});
    EXPECT_THAT(dialog.messages, ElementsAre("++++++"));
    EXPECT_EQ(BodyLines().size(), 2u + 3u + 1u);
}

}  // namespace
}  // namespace stp::testing
