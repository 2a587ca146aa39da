// "Einzelwerte" and "Funktionen" as whole runs through scripted answers.
#include <gmock/gmock.h>

#include <filesystem>
#include <limits>

#include "design/number_texts.h"
#include "design/prompt_text.h"
#include "stats/double_plan.h"
#include "design/run_error.h"
#include "stats/single_plan.h"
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

    // n ≥ N: the measures cannot evaluate it, so nothing is shown.
    auto refused = Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(100), V(100), V(2)});
    EXPECT_THAT(refused.messages, ElementsAre("++++ falsche Eingabe"));
    EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));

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

    // c1 = c2 passes this mode's own test but not the measures' one.
    auto refused = Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(50), V(50), V(2), V(2), V(4)});
    EXPECT_THAT(refused.messages, ElementsAre("++++ falsche Eingabe"));
    EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
}

TEST_F(IndividualValuesTest, CancelKeepsTheValuesConfirmedBeforeIt) {
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(30), V(60), V(1), Cancel()});
    EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
    auto next = Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok(), Cancel()});
    EXPECT_EQ(next.prompts[3].shown, "30");
    EXPECT_EQ(next.prompts[4].shown, "60");
    EXPECT_EQ(next.prompts[5].shown, "1");
}


// Plans that the measures cannot evaluate, in both modes that take an
// entered plan: refused with the message before anything of them is
// computed, nothing written, and never the plan of the charts.
class RefusedPlanTest : public RunFixture {};

TEST_F(RefusedPlanTest, NothingIsComputedWrittenOrRemembered) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        PlanKind kind;
        double N;
        std::vector<Answer> plan;
    };
    const std::vector<Case> cases = {
        {"single sample larger than the lot", PlanKind::Single, 10, {V(20), V(1)}},
        {"single sample of the whole lot", PlanKind::Single, 100, {V(100), V(2)}},
        {"single sample negative", PlanKind::Single, 100, {V(-5), V(0)}},
        {"single acceptance number negative", PlanKind::Single, 9, {V(5), V(kMin)}},
        {"double n1 + n2 > N", PlanKind::Double, 100, {V(60), V(60), V(0), V(1), V(2)}},
        {"double n1 + n2 = N", PlanKind::Double, 100, {V(50), V(50), V(0), V(1), V(2)}},
        {"double n2 past any lot", PlanKind::Double, 4000, {V(50), V(kMax), V(0), V(1), V(2)}},
        {"double n2 = 0", PlanKind::Double, 100, {V(20), V(0), V(0), V(1), V(2)}},
        {"double n1 negative", PlanKind::Double, 100, {V(-5), V(20), V(0), V(1), V(2)}},
        {"double c1 negative", PlanKind::Double, 100, {V(20), V(20), V(-1), V(1), V(2)}},
        {"double c1 = c2", PlanKind::Double, 4000, {V(50), V(50), V(2), V(2), V(4)}},
        {"double c2 above the lot", PlanKind::Double, 10, {V(20), V(5), V(0), V(12), V(12)}},
    };
    for (const auto& c : cases) {
        for (const CalcMode mode : {CalcMode::IndividualValues, CalcMode::FunctionTables}) {
            SCOPED_TRACE(std::string(c.name) + (mode == CalcMode::IndividualValues ? ", Einzelwerte" : ", Funktionen"));
            std::vector<Answer> answers;
            if (mode == CalcMode::IndividualValues)
                answers = {Ok(), Ok(), V(c.N)};
            else
                answers = {V(c.N), Ok(), Ok()};  // Endwert 0.5, nstuetz as before
            answers.insert(answers.end(), c.plan.begin(), c.plan.end());
            WriteFile("old");
            state.last_plan.reset();
            RunControl control;
            state.work.control = &control;
            auto dialog = Run(c.kind, PrintLevel::None, mode, answers);
            state.work.control = nullptr;

            EXPECT_THAT(dialog.messages, ElementsAre("++++ falsche Eingabe"));
            EXPECT_EQ(control.Status(), "") << "a computation began";
            EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
            EXPECT_FALSE(state.last_plan.has_value()) << "the refused plan reached the charts";
            if (mode == CalcMode::IndividualValues)
                EXPECT_EQ(FileText(), "old");
            else
                EXPECT_EQ(FileLines().size(), 5u) << "the run header only, no table, no closing line";
            // The entered values become the defaults of the next prompts.
            auto next = Run(c.kind, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), Ok(), Cancel()});
            EXPECT_EQ(next.prompts[3].shown, PlainInteger(static_cast<std::int64_t>(c.plan[0].value)));
        }
    }
}

// Plans right at the borders of what the measures evaluate are evaluated as
// before: the values shown are the measures' own.
TEST_F(RefusedPlanTest, PlansOnTheBordersAreEvaluated) {
    Workspace ws;
    const std::string sep = ".";
    const auto single = [&](std::int32_t N, std::int32_t n, std::int32_t c, double p) {
        ws.SizeFor(N);
        return FormatReal(5, p, sep) + "  " + FormatReal(10, SingleOC(ws, N, SinglePlan{n, c}, p), sep) + "  " +
               FormatReal(10, SingleAOQ(ws, N, SinglePlan{n, c}, p), sep) + "  " +
               FormatReal(10, SingleCurtailedEffort(ws, N, SinglePlan{n, c}, p), sep);
    };
    const auto dbl = [&](std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
                         std::int32_t c3, double p) {
        ws.SizeFor(N);
        const DoubleEfforts efforts = DoubleEffort(ws, N, DoublePlan{n1, n2, c1, c2, c3}, p);
        const double ue = efforts.uncurtailed, ce = efforts.curtailed;
        return FormatReal(5, p, sep) + "  " + FormatReal(10, DoubleOC(ws, N, DoublePlan{n1, n2, c1, c2, c3}, p), sep) + "  " +
               FormatReal(10, DoubleAOQ(ws, N, DoublePlan{n1, n2, c1, c2, c3}, p), sep) + "  " + FormatReal(10, ue, sep) +
               "  " + FormatReal(10, ce, sep);
    };

    // "Einzelwerte": n = N − 1 with c = 0.
    ws.SizeFor(100);
    auto none = Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {V(0.01), V(0.04), V(100), V(99), V(0)});
    EXPECT_TRUE(none.messages.empty());
    EXPECT_EQ(state.summary.Get(2), "n= 99  c= 0  L(palpha)= " + FormatReal(6, SingleOC(ws, 100, SinglePlan{99, 0}, 0.01), sep) +
                                        "  L(pbeta)= " + FormatReal(6, SingleOC(ws, 100, SinglePlan{99, 0}, 0.04), sep));
    EXPECT_EQ(state.summary.Get(4), "maximaler Durchschlupf:" + FormatReal(4, SingleAOQL(ws, 100, SinglePlan{99, 0}), sep));
    EXPECT_TRUE(state.last_plan.has_value());
    EXPECT_EQ(state.last_plan->AsSingle().n, 99);

    // "Einzelwerte": n1 + n2 = N − 1 with c1 = 0.
    none = Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(100), V(50), V(49), V(0), V(1), V(2)});
    EXPECT_TRUE(none.messages.empty());
    EXPECT_EQ(state.summary.Get(3), "L(palpha)= " + GeneralText(DoubleOC(ws, 100, DoublePlan{50, 49, 0, 1, 2}, 0.01), sep) +
                                        "  L(pbeta)= " + GeneralText(DoubleOC(ws, 100, DoublePlan{50, 49, 0, 1, 2}, 0.04), sep));
    EXPECT_EQ(state.summary.Get(6),
              "maximaler Durchschlupf:" + FormatReal(4, DoubleAOQL(ws, 100, DoublePlan{50, 49, 0, 1, 2}), sep));
    EXPECT_TRUE(state.last_plan.has_value());
    EXPECT_EQ(state.last_plan->AsDouble().n2, 49);

    // "Funktionen": the same borders, and c2 = n1, c3 = n1 + n2, which the
    // measures take although "Einzelwerte" asks for less.
    struct TableCase {
        const char* name;
        PlanKind kind;
        std::vector<Answer> plan;
        std::string row;  // the row of p = 0.05, the step of the grid
    };
    const std::vector<TableCase> tables = {
        {"single n = N - 1, c = 0", PlanKind::Single, {V(99), V(0)}, single(100, 99, 0, 0.05)},
        {"double n1 + n2 = N - 1", PlanKind::Double, {V(50), V(49), V(0), V(1), V(2)}, dbl(100, 50, 49, 0, 1, 2, 0.05)},
        {"double c2 = n1, c3 = n1 + n2", PlanKind::Double, {V(10), V(10), V(0), V(10), V(20)},
         dbl(100, 10, 10, 0, 10, 20, 0.05)},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        std::vector<Answer> answers = {V(100), V(0.5), V(10)};
        answers.insert(answers.end(), t.plan.begin(), t.plan.end());
        auto dialog = Run(t.kind, PrintLevel::None, CalcMode::FunctionTables, answers);
        EXPECT_TRUE(dialog.messages.empty());
        const auto body = BodyLines();
        const std::size_t head = t.kind == PlanKind::Single ? 1 : 2;
        ASSERT_GE(body.size(), head + 10 + 1);
        // The single table begins at p = step, the double one at p = 0.
        EXPECT_EQ(body[t.kind == PlanKind::Single ? head : head + 1], t.row);
        EXPECT_EQ(body.back(), "");
        EXPECT_EQ(state.summary.Get(1), kDone);
        EXPECT_TRUE(state.last_plan.has_value());
    }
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
        // Raised to one item of the lot, the step takes the table to Endwert
        // in 40 steps; the fortieth accumulated step passes 0.01 by its
        // rounding, as in the double table.
        {"single step raised", PlanKind::Single, {Ok(), V(0.01), V(200), V(196), V(4)}, 39, "0.00025000", "0.0097500"},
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
    auto body = BodyLines();
    ASSERT_EQ(body.size(), 1u + 99u + 1u);
    EXPECT_EQ(body[0], "OC-Funktion/mittlerer Durchschlupf/Prüfaufwand für N=1000  n= 50  c= 2");
    // The hundredth accumulated p passes 1: a lot quality that no lot has
    // gets no row.
    EXPECT_THAT(body[99], StartsWith("0.99000  "));

    // No table goes past p = 1, whatever Endwert and nstuetz say; neither
    // has a row of invalid measures.
    struct Case {
        const char* name;
        PlanKind kind;
        std::vector<Answer> answers;
        std::size_t rows;
        const char* last_p;
    };
    const std::vector<Case> cases = {
        // step 1/N = 0.01: the rows went on to p = 2; now they end where p
        // passes Endwert, the fiftieth accumulated step by its rounding
        {"single, step raised", PlanKind::Single, {V(100), V(0.5), V(200), V(50), V(1)}, 49, "0.49000"},
        {"single, Endwert 2", PlanKind::Single, {V(100), V(2), V(20), V(50), V(1)}, 10, "1.0000"},
        {"single, Endwert 1e300", PlanKind::Single, {V(100), V(1e300), V(200), V(50), V(1)}, 0, ""},
        {"double, Endwert 2", PlanKind::Double, {V(100), V(2), V(20), V(10), V(10), V(0), V(1), V(2)}, 11, "1.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.kind, PrintLevel::None, CalcMode::FunctionTables, c.answers);
        EXPECT_EQ(outcome.end, RunEnd::Finished);
        body = BodyLines();
        const std::size_t head = c.kind == PlanKind::Single ? 1 : 2;
        ASSERT_EQ(body.size(), head + c.rows + 1);
        if (c.rows > 0) {
            EXPECT_EQ(Column(body[head + c.rows - 1], 0), c.last_p);
        }
        for (std::size_t i = head; i < head + c.rows; ++i) EXPECT_EQ(body[i].find("-1.0"), std::string::npos) << body[i];
    }
}

// A table that cannot fit the free space of its disk is refused before its
// first row, with the size it would need at the least. Needs a disk with
// less than about 100 GB free; /dev/shm usually is one.
TEST_F(FunctionTablesTest, TableLargerThanTheFreeSpaceIsRefusedWithItsSize) {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code ec;
    const auto space = std::filesystem::space(shm, ec);
    // 2 147 483 645 rows of at least 47 bytes
    if (ec || space.available >= 2147483645ull * 47) GTEST_SKIP() << "no small disk at /dev/shm";
    const std::filesystem::path small = shm / dir_.filename();
    std::filesystem::create_directories(small);
    state.result_path = small / "erg.txt";
    auto dialog = Run(PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables,
                      {V(2147483646), V(1), V(2147483647), V(50), V(1)});
    const std::vector<std::string> lines = FileLines();
    std::filesystem::remove_all(small);
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    ASSERT_EQ(dialog.messages.size(), 1u);
    const std::string& message = dialog.messages.front();
    EXPECT_THAT(message, StartsWith("Die Funktionstabelle braucht mindestens 100.9 GB (2147483645 Zeilen); auf dem "
                                    "Datenträger von \"erg.txt\" im Ordner \"" + small.string() + "\" sind nur "));
    EXPECT_THAT(message, ::testing::EndsWith(" GB frei."));
    // The run header and the table's own header, no row, no closing line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_THAT(lines[5], StartsWith("OC-Funktion"));
}

// Endwert 0 or below ends no table: the prompt refuses it, and a dialog that
// lets it through gets the refusal of the run.
TEST_F(FunctionTablesTest, EndwertAtOrBelowZeroIsRefused) {
    EXPECT_EQ(PromptInputRefusal("Eingabe Endwert p=", "0", ValueKind::Real, 0, 0, "."), "Wert muss größer als 0 sein");
    EXPECT_EQ(PromptInputRefusal("Eingabe Endwert p=", "-0.5", ValueKind::Real, 0, 0, "."),
              "Wert muss größer als 0 sein");
    EXPECT_EQ(PromptInputRefusal("Eingabe Endwert p=", "abc", ValueKind::Real, 0, 0, "."), "keine Zahl");
    EXPECT_FALSE(PromptInputRefusal("Eingabe Endwert p=", "1e-9", ValueKind::Real, 0, 0, "."));
    EXPECT_FALSE(PromptInputRefusal("Eingabe palpha=", "0", ValueKind::Real, 0, 1, ".")) << "only Endwert has the rule";
    for (const double endwert : {0.0, -0.5}) {
        SCOPED_TRACE(endwert);
        auto dialog = Run(PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), V(endwert)});
        EXPECT_EQ(outcome.end, RunEnd::Refused);
        EXPECT_THAT(dialog.messages, ElementsAre("Parameter Endwert falsch!"));
        EXPECT_EQ(FileLines().size(), 5u);  // header only, no closing line
    }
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

TEST_F(FunctionTablesTest, AcceptanceNumberBeyondTheLotEndsTheRunWithAClearMessage) {
    ScriptedDialog dialog({V(10), Ok(), Ok(), V(5), V(12)});
    try {
        CalculationRun(state, dialog, PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables);
        FAIL() << "expected a range error";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "Bereichsfehler: c = 12 größer als N = 10");
    }
    EXPECT_EQ(OpenHandles(), 0);
    // The window's state stays usable for the next run.
    Run(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(5), V(1)});
    EXPECT_THAT(state.summary.Get(2), StartsWith("n= 5  c= 1"));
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
