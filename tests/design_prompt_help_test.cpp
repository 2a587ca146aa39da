// The explanations below the prompt fields: one for every prompt that a run
// asks, in the user's regional notation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "design/prompt_help.h"
#include "support/run_fixture.h"

namespace stp {
namespace {

using testing::Ok;
using testing::RunFixture;
using testing::V;

class PromptHelpTest : public RunFixture {
protected:
    // Every prompt title that the runs of all modes and plan kinds ask, found
    // by running them with the first-run defaults and small plans.
    std::set<std::string> TitlesAskedByTheRuns();
};

std::set<std::string> PromptHelpTest::TitlesAskedByTheRuns() {
    std::set<std::string> titles;
    struct Script {
        PlanKind kind;
        CalcMode mode;
        std::vector<testing::Answer> answers;
    };
    const std::vector<Script> scripts = {
        {PlanKind::Single, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(200)}},
        {PlanKind::Double, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(200), Ok()}},
        {PlanKind::Single, CalcMode::IndividualValues, {Ok(), Ok(), V(200), V(20), V(1)}},
        {PlanKind::Double, CalcMode::IndividualValues, {Ok(), Ok(), V(200), V(20), V(20), V(0), V(2), V(3)}},
        {PlanKind::Single, CalcMode::FunctionTables, {V(200), V(0.1), V(5), V(20), V(1)}},
        {PlanKind::Double, CalcMode::FunctionTables, {V(200), V(0.1), V(5), V(20), V(20), V(0), V(2), V(3)}},
    };
    for (const Script& script : scripts) {
        testing::ScriptedDialog dialog(script.answers);
        CalculationRun(state, dialog, script.kind, PrintLevel::None, script.mode);
        EXPECT_TRUE(dialog.ScriptExhausted()) << "kind " << static_cast<int>(script.kind) << " mode " << static_cast<int>(script.mode);
        EXPECT_TRUE(dialog.messages.empty()) << "kind " << static_cast<int>(script.kind) << " mode " << static_cast<int>(script.mode) << ": "
                                             << (dialog.messages.empty() ? "" : dialog.messages.front());
        for (const std::string& title : dialog.PromptTexts()) titles.insert(title);
    }
    return titles;
}

TEST_F(PromptHelpTest, EveryPromptOfEveryRunIsExplained) {
    const std::set<std::string> titles = TitlesAskedByTheRuns();
    const std::set<std::string> expected = {"Eingabe palpha=", "Eingabe pbeta=", "Eingabe alpha=",
                                            "Eingabe beta=",   "Eingabe N=",     "Eingabe Faktor=",
                                            "Eingabe n=",      "Eingabe c=",     "Eingabe n1=",
                                            "Eingabe n2=",     "Eingabe c1=",    "Eingabe c2=",
                                            "Eingabe c3=",     "Eingabe Endwert p=", "Eingabe nstuetz="};
    EXPECT_EQ(titles, expected);
    for (const std::string& title : titles) {
        for (const std::string sep : {".", ","}) {
            const std::string help = PromptHelp(title, sep);
            EXPECT_GE(help.size(), 40u) << title << " explains too little: " << help;
            // Each states what may be entered.
            EXPECT_TRUE(help.find("Bereich") != std::string::npos || help.find("Ganze Zahl") != std::string::npos)
                << title << ": " << help;
        }
    }
}

TEST(PromptHelp, UnknownTitleHasNoExplanation) {
    EXPECT_EQ(PromptHelp("Eingabe x=", "."), "");
    EXPECT_EQ(PromptHelp("", ","), "");
    EXPECT_EQ(PromptHelp("eingabe palpha=", "."), "") << "titles are matched exactly";
}

TEST(PromptHelp, NumbersFollowTheRegionalSeparator) {
    struct Case {
        const char* title;
        const char* sep;
        std::vector<std::string> contains;
        std::vector<std::string> lacks;
    };
    const std::vector<Case> cases = {
        {"Eingabe palpha=",
         ",",
         {"Anteil fehlerhafter Einheiten, bei dem ein Los mit Wahrscheinlichkeit mindestens 1 − alpha angenommen "
          "werden soll. Als Anteil eingeben: 0,5 % = 0,005. Bereich 0 bis 1."},
         {"0.5", "0.005"}},
        {"Eingabe palpha=", ".", {"0.5 % = 0.005", "Bereich 0 bis 1."}, {"0,5", "0,005"}},
        {"Eingabe pbeta=", ",", {"3 % = 0,03", "größer als palpha", "Bereich 0 bis 1."}, {"0.03"}},
        {"Eingabe alpha=", ",", {"Herstellerrisiko", "5 % = 0,05", "Bereich 0 bis 0,2."}, {"0.2", "0.05"}},
        {"Eingabe beta=", ".", {"Abnehmerrisiko", "10 % = 0.1", "Bereich 0 bis 0.2."}, {"0,2"}},
        {"Eingabe Endwert p=", ",", {"50 % = 0,5"}, {"0.5"}},
        {"Eingabe Faktor=", ",", {"n2 = Faktor · n1", "von 1 bis 10"}, {}},
        {"Eingabe N=", ".", {"Losumfang", "ab 1"}, {}},
    };
    for (const Case& c : cases) {
        const std::string help = PromptHelp(c.title, c.sep);
        for (const std::string& part : c.contains)
            EXPECT_NE(help.find(part), std::string::npos) << c.title << " sep '" << c.sep << "': " << help;
        for (const std::string& part : c.lacks)
            EXPECT_EQ(help.find(part), std::string::npos) << c.title << " sep '" << c.sep << "': " << help;
    }
}

}  // namespace
}  // namespace stp
