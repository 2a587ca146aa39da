// "Abbrechen" during a calculation: the run ends like a cancelled prompt, the
// result file keeps its whole lines and is closed without the closing line.
#include <gmock/gmock.h>

#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAre;

class CancelTest : public RunFixture {
protected:
    // Runs with the cancel flag already set: the calculation stops at its first checkpoint.
    ScriptedDialog RunCancelled(PlanKind kind, PrintLevel level, CalcMode mode, std::vector<Answer> answers) {
        RunControl control;
        control.RequestCancel();
        state.work.control = &control;
        auto dialog = Run(kind, level, mode, std::move(answers));
        state.work.control = nullptr;
        return dialog;
    }
};

TEST_F(CancelTest, EveryKindOfCalculationStopsAtItsFirstCheckpoint) {
    struct Case {
        const char* name;
        PlanKind kind;
        PrintLevel level;
        CalcMode mode;
        std::vector<Answer> answers;
        std::vector<std::string> body;  // lines after the header
    };
    const std::vector<Case> cases = {
        {"single search", PlanKind::Single, PrintLevel::Full, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok()}, {}},
        {"double search", PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok()},
         {"Existenztest erfolgreich Wkt.=  0.000000", "fak=1"}},
        {"single table", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), Ok(), V(50), V(1)},
         {"OC-Funktion/mittlerer Durchschlupf/Prüfaufwand für N=4000  n= 50  c= 1"}},
        {"double table", PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), Ok(), V(50), V(50), V(0), V(1), V(2)},
         {"OC-Funktion/mittlerer Durchschlupf/Prüfaufwand mit/ohne Abbruch der Kontrolle",
          "für N=4000  n1= 50  n2= 50  c1= 0  c2= 1  c3=2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunCancelled(c.kind, c.level, c.mode, c.answers);
        EXPECT_EQ(BodyLines(), c.body);  // whole CR LF lines, no closing empty line
        EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
    }
}

TEST_F(CancelTest, AnAoqlWalkStopsAndTheSummaryKeepsWhatWasAssigned) {
    RunCancelled(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(99), V(99), V(0), V(3), V(4)});
    // The OC values were assigned before the AOQL walk began.
    EXPECT_EQ(state.summary.Get(2), "n1= 99 n2= 99 c1= 0 c2= 3 c3= 4");
    EXPECT_EQ(state.summary.Get(6), " ");
}

// Steps that take seconds on their own stop inside, not at the next
// checkpoint of the calculation.
TEST_F(CancelTest, LongStepsStopInsideTheirKernelLoops) {
    // The OC values of a sample of 58 715 248 items: nothing of the summary is
    // assigned, the efforts and the AOQL walk are not reached.
    RunCancelled(PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues, {Ok(), Ok(), V(855363581), V(58715248), V(1000)});
    EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
}

TEST_F(CancelTest, PressedWhileAMessageIsShownTheTableEndsAfterThatRow) {
    RunControl control;
    state.work.control = &control;
    ScriptedDialog dialog({V(10), V(2), V(20), V(2), V(2), V(0), V(1), V(1)});
    dialog.on_message = [&](const std::string&) { control.RequestCancel(); };
    CalculationRun(state, dialog, PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables);
    state.work.control = nullptr;
    // p = 0, 0.1, …: the row for p = 0.9 (the second sample drawn from
    // nonconforming items only) shows "++++++" and is still written; the
    // rows for p = 1 would follow.
    EXPECT_THAT(dialog.messages, ElementsAre("++++++"));
    const auto body = BodyLines();
    ASSERT_EQ(body.size(), 2u + 10u);
    EXPECT_EQ(body.back().substr(0, 9), "0.90000  ");
    EXPECT_EQ(OpenHandles(), 0);
    EXPECT_EQ(state.summary.Get(1), " ");

    // The next run works as usual.
    Run(PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables, {V(10), V(1), V(2), V(2), V(2), V(0), V(1), V(1)});
    EXPECT_EQ(BodyLines().back(), "");
}

TEST_F(CancelTest, ProgressNeverMovesBackwardsAndIsFullAtTheEnd) {
    RunControl control;
    state.work.control = &control;
    Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Ok()});
    state.work.control = nullptr;
    EXPECT_DOUBLE_EQ(control.Progress(), 1.0);
    control.Report(0.1);
    EXPECT_DOUBLE_EQ(control.Progress(), 1.0);
}

}  // namespace
}  // namespace stp::testing
