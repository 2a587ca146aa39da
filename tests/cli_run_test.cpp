// "stichprobenplaner run" in-process: the same "erg.txt" bytes and summary
// lines as the scripted window runs, the JSON report, refused values and
// usage errors with their exit status and message.
#include <gmock/gmock.h>

#include <map>
#include <nlohmann/json.hpp>

#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "stats/double_plan.h"
#include "stats/double_plan_detail.h"
#include "stats/single_plan.h"
#include "support/cli_fixture.h"
#include "support/scripted_dialog.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The values each run asks, in the order of its prompts.
std::vector<std::string> AskedNames(PlanKind kind, CalcMode mode) {
    const bool two = kind == PlanKind::Double;
    switch (mode) {
        case CalcMode::OptimalPlan:
            if (two) return {"palpha", "pbeta", "alpha", "beta", "N", "faktor"};
            return {"palpha", "pbeta", "alpha", "beta", "N"};
        case CalcMode::IndividualValues:
            if (two) return {"palpha", "pbeta", "N", "n1", "n2", "c1", "c2", "c3"};
            return {"palpha", "pbeta", "N", "n", "c"};
        case CalcMode::FunctionTables:
        case CalcMode::Criterion:
            break;
    }
    if (two) return {"N", "endwert", "nstuetz", "n1", "n2", "c1", "c2", "c3"};
    return {"N", "endwert", "nstuetz", "n", "c"};
}

struct Case {
    const char* name;
    PlanKind kind;
    PrintLevel level;
    CalcMode mode;
    std::map<std::string, double> values;  // a value not named takes the prompt's default
};

std::vector<std::string> Arguments(const Case& c) {
    const char* mode = c.mode == CalcMode::OptimalPlan        ? "optimal"
                       : c.mode == CalcMode::IndividualValues ? "values"
                                                              : "table";
    const char* print = c.level == PrintLevel::None ? "1" : c.level == PrintLevel::Brief ? "2" : "3";
    std::vector<std::string> args = {"run",  "--plan",  c.kind == PlanKind::Double ? "double" : "single",
                                     "--mode", mode,    "--print",
                                     print};
    for (const auto& [name, value] : c.values) {
        args.push_back("--" + name);
        args.push_back(GeneralText(value, "."));
    }
    return args;
}

class CommandLineRunTest : public CliFixture {};

TEST_F(CommandLineRunTest, SameResultFileAndSummaryAsTheWindowInEveryModeAndPlanKind) {
    const std::vector<Case> cases = {
        {"single optimal, defaults, full print", PlanKind::Single, PrintLevel::Full, CalcMode::OptimalPlan, {}},
        {"single optimal, brief", PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan,
         {{"palpha", 0.02}, {"pbeta", 0.08}, {"alpha", 0.05}, {"beta", 0.1}, {"N", 1000}}},
        {"single optimal, no print", PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {{"N", 500}, {"beta", 0.05}}},
        {"single optimal, no plan", PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan,
         {{"palpha", 0.06}, {"pbeta", 0.1}, {"alpha", 0.2}, {"beta", 0.1}, {"N", 19}}},
        {"double optimal, defaults, brief", PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {}},
        {"double optimal, full, faktor 2", PlanKind::Double, PrintLevel::Full, CalcMode::OptimalPlan, {{"N", 600}, {"faktor", 2}}},
        {"double optimal, no print", PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {{"N", 1500}, {"faktor", 3}}},
        {"double optimal, no plan", PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan,
         {{"pbeta", 0.1}, {"N", 10}}},
        {"single values", PlanKind::Single, PrintLevel::Full, CalcMode::IndividualValues, {{"n", 196}, {"c", 4}}},
        {"double values", PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues,
         {{"N", 2000}, {"n1", 50}, {"n2", 100}, {"c1", 0}, {"c2", 2}, {"c3", 3}}},
        {"single table", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables,
         {{"N", 1000}, {"endwert", 0.2}, {"nstuetz", 25}, {"n", 50}, {"c", 1}}},
        {"double table", PlanKind::Double, PrintLevel::Brief, CalcMode::FunctionTables,
         {{"endwert", 0.1}, {"nstuetz", 30}, {"n1", 40}, {"n2", 80}, {"c1", 0}, {"c2", 2}, {"c3", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window: the scripted dialog types the given values, "Ok" on the others.
        RunState window;
        window.regional = regional;
        window.result_path = Dir(std::string("window-") + c.name) / "erg.txt";
        std::vector<Answer> answers;
        for (const std::string& name : AskedNames(c.kind, c.mode)) {
            const auto it = c.values.find(name);
            answers.push_back(it == c.values.end() ? Answer::Ok() : Answer::Of(it->second));
        }
        ScriptedDialog dialog(answers);
        EXPECT_EQ(CalculationRun(window, dialog, c.kind, c.level, c.mode).end, RunEnd::Finished);
        ASSERT_TRUE(dialog.ScriptExhausted());

        const std::filesystem::path out_dir = Dir(std::string("cli-") + c.name);
        std::vector<std::string> args = Arguments(c);
        args.insert(args.end(), {"--out", out_dir.string()});
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");

        std::vector<std::string> summary;
        for (int i = 1; i <= 7; ++i) summary.push_back(window.summary.Get(i));
        EXPECT_THAT(Lines(r.out), ElementsAreArray(summary));
        ASSERT_EQ(std::filesystem::exists(window.result_path), std::filesystem::exists(out_dir / "erg.txt"));
        EXPECT_EQ(ReadBytes(window.result_path), ReadBytes(out_dir / "erg.txt"));
        if (c.mode != CalcMode::IndividualValues && c.level != PrintLevel::None) {
            EXPECT_TRUE(std::filesystem::exists(out_dir / "erg.txt"));
        }
    }
}

TEST_F(CommandLineRunTest, CommaSeparatorIsAcceptedWhereTheRegionIsUsingIt) {
    regional.decimal_separator = ",";
    RunState window;
    window.regional = regional;
    window.result_path = Dir("window") / "erg.txt";
    ScriptedDialog dialog({Answer::Of(0.02), Answer::Of(0.06), Answer::Ok(), Answer::Ok(), Answer::Of(800)});
    CalculationRun(window, dialog, PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan);

    const CliResult r = Cli({"run", "--print", "2", "--palpha", "0,02", "--pbeta", "0.06", "--N", "800", "--out",
                             Dir("cli").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes(window.result_path), ReadBytes(dir_ / "cli" / "erg.txt"));
    EXPECT_EQ(Lines(r.out).at(0), window.summary.Get(1));
    EXPECT_THAT(Lines(r.out).at(0), HasSubstr("palpha=0,020"));
}

TEST_F(CommandLineRunTest, ResultFileGoesToTheCurrentDirectoryWithoutOut) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Dir("cwd"));
    const CliResult r = Cli({"run", "--print", "2", "--N", "300"});
    std::filesystem::current_path(before);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(ReadBytes(dir_ / "cwd" / "erg.txt"), HasSubstr("******* Ergebnisse des Planentwurfes *******"));
}

nlohmann::json Json(const CliResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

// The measures of the JSON report are the numbers the run printed: the
// summary lines come out of them with the run's own number texts.
TEST_F(CommandLineRunTest, JsonMeasuresAreTheValuesTheRunPrinted) {
    {
        SCOPED_TRACE("single optimal");
        const auto j = Json(Cli({"run", "--json", "--N", "4000"}));
        const auto& m = j["measures"];
        const auto& s = j["summary"];
        EXPECT_EQ(j["design"], nlohmann::json::parse(R"({"palpha":0.01,"pbeta":0.04,"alpha":0.05,"beta":0.1,"N":4000})"));
        EXPECT_EQ(s[2], "c= " + PlainInteger(j["plan"]["c"].get<int>()) + "  n= " + PlainInteger(j["plan"]["n"].get<int>()));
        EXPECT_EQ(s[3], EffortSummaryLine(kCurtailedEffort, m["curtailed_effort_palpha"], m["curtailed_effort_pbeta"], "."));
        EXPECT_EQ(s[4], kMaximumOutgoing + FormatReal(4, m["aoql"], "."));
        EXPECT_EQ(j["plan"]["Ac"], j["plan"]["c"]);
        EXPECT_EQ(j["plan"]["Re"].get<int>(), j["plan"]["c"].get<int>() + 1);
        Workspace ws;
        ws.SizeFor(4000);
        const int n = j["plan"]["n"], c = j["plan"]["c"];
        EXPECT_EQ(m["L_palpha"].get<double>(), SingleOC(ws, 4000, SinglePlan{n, c}, 0.01));
        EXPECT_EQ(m["L_pbeta"].get<double>(), SingleOC(ws, 4000, SinglePlan{n, c}, 0.04));
        EXPECT_FALSE(m.contains("effort_palpha"));
        // Where the AOQL occurs: the lot quality of the literal walk over every D.
        const AoqlResult literal = detail::SingleAOQLReference(ws, 4000, SinglePlan{n, c});
        EXPECT_EQ(m["aoql"].get<double>(), literal.value);
        EXPECT_EQ(m["aoql_p"].get<double>(), literal.p);
        EXPECT_GT(literal.p, 0.0);
    }
    {
        SCOPED_TRACE("double optimal");
        const auto j = Json(Cli({"run", "--json", "--plan", "double", "--N", "2000", "--faktor", "2"}));
        const auto& m = j["measures"];
        const auto& s = j["summary"];
        const auto& p = j["plan"];
        EXPECT_EQ(j["design"]["faktor"], 2);
        EXPECT_EQ(p["n2"].get<int>(), 2 * p["n1"].get<int>());
        EXPECT_EQ(s[2], "c1= " + PlainInteger(p["c1"].get<int>()) + "  c2= " + PlainInteger(p["c2"].get<int>()) +
                            "  c3= " + PlainInteger(p["c3"].get<int>()) + "  n= " + PlainInteger(p["n1"].get<int>()));
        EXPECT_EQ(s[3], EffortSummaryLine(kUncurtailedEffort, m["effort_palpha"], m["effort_pbeta"], "."));
        EXPECT_EQ(s[4], EffortSummaryLine(kCurtailedEffort, m["curtailed_effort_palpha"], m["curtailed_effort_pbeta"], "."));
        EXPECT_THAT(s[5].get<std::string>(), ::testing::StartsWith(kMaximumOutgoing + FormatReal(4, m["aoql"], ".") + "  "));
        EXPECT_EQ(p["Re1"].get<int>(), p["c2"].get<int>() + 1);
        EXPECT_EQ(p["Ac2"], p["c3"]);
        EXPECT_EQ(p["Re2"].get<int>(), p["c3"].get<int>() + 1);
        EXPECT_EQ(p["text"], "n1 = " + PlainInteger(p["n1"].get<int>()) + ", Ac1 = " + PlainInteger(p["c1"].get<int>()) +
                                 ", Re1 = " + PlainInteger(p["c2"].get<int>() + 1) + "; n2 = " +
                                 PlainInteger(p["n2"].get<int>()) + ", Ac2 = " + PlainInteger(p["c3"].get<int>()) +
                                 ", Re2 = " + PlainInteger(p["c3"].get<int>() + 1));
    }
    {
        SCOPED_TRACE("double values");
        const auto j = Json(Cli({"run", "--json", "--plan", "double", "--mode", "values", "--n1", "50", "--n2", "100",
                                 "--c1", "0", "--c2", "2", "--c3", "3"}));
        const auto& m = j["measures"];
        EXPECT_EQ(j["summary"][2], "L(palpha)= " + GeneralText(m["L_palpha"], ".") + "  L(pbeta)= " +
                                       GeneralText(m["L_pbeta"], "."));
        Workspace ws;
        ws.SizeFor(4000);
        EXPECT_EQ(m["aoql"].get<double>(), DoubleAOQL(ws, 4000, DoublePlan{50, 100, 0, 2, 3}));
        const AoqlResult literal = detail::DoubleAOQLReference(ws, 4000, DoublePlan{50, 100, 0, 2, 3});
        EXPECT_EQ(m["aoql"].get<double>(), literal.value);
        EXPECT_EQ(m["aoql_p"].get<double>(), literal.p);
        EXPECT_GT(literal.p, 0.0);
    }
    {
        SCOPED_TRACE("no plan");
        const auto j = Json(Cli({"run", "--json", "--plan", "double", "--pbeta", "0.1", "--N", "10"}));
        EXPECT_TRUE(j["plan"].is_null());
        EXPECT_TRUE(j["measures"].is_null());
        EXPECT_EQ(j["result"], "kein Plan");
        EXPECT_EQ(j["summary"][2], "Keinen optimalen Plan gefunden!");
    }
}

TEST_F(CommandLineRunTest, RefusedInputEndsWithStatusOneAndTheMessage) {
    struct Refusal {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Refusal> cases = {
        {{"--alpha", "0.3"}, "Eingabe alpha= \"0.3\": Wert muss zwischen 0 und 0.2 liegen"},
        {{"--palpha", "abc"}, "Eingabe palpha= \"abc\": keine Zahl"},
        {{"--palpha", "0,02"}, "Eingabe palpha= \"0,02\": keine Zahl"},  // the C locale has a point only
        {{"--pbeta", "0.04 "}, "Eingabe pbeta= \"0.04 \": keine Zahl"},
        {{"--N", "2147483648"}, "Eingabe N= \"2147483648\": zu groß für eine ganze Zahl"},
        {{"--N", "12.5"}, "Eingabe N= \"12.5\": ganze Zahl erwartet"},
        {{"--N", ""}, "Eingabe N= \"\": Wert fehlt"},
        {{"--plan", "double", "--faktor", "11"}, "Eingabe Faktor= \"11\": Wert muss zwischen 1 und 10 liegen"},
        {{"--palpha", "0.05", "--pbeta", "0.04"}, "Parameter palpha und/oder pbeta falsch!"},
        {{"--N", "0"}, "Parameter N falsch!"},
        {{"--N", "-5"}, "Parameter N falsch!"},
        {{"--mode", "values", "--n", "5", "--c", "5"}, "++++ falsche Eingabe"},
        {{"--mode", "table", "--nstuetz", "0"}, "Parameter nstuetz falsch!"},
        // Points that no plan can meet, refused before the search.
        {{"--N", "3"},
         "Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.04 stehen bei N = 3 für dieselbe "
         "Anzahl fehlerhafter Einheiten im Los (0)."},
        {{"--plan", "double", "--beta", "0"}, "Kein Doppelplan erfüllt L(pbeta) < beta = 0: beta muss größer als 0 sein."},
        // Range errors on entered values, raised before anything is computed.
        {{"--N", "2147483647"},
         "Bereichsfehler: N = 2147483647 ist zu groß, die Arbeitstabellen brauchen N + 1 Einträge."},
        {{"--plan", "double", "--mode", "values", "--N", "10", "--n1", "50", "--n2", "100", "--c1", "0", "--c2", "12",
          "--c3", "13"},
         "++++ falsche Eingabe"},
        {{"--plan", "single", "--mode", "table", "--N", "10", "--n", "5", "--c", "12"},
         "Bereichsfehler: c = 12 größer als N = 10"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"run", "--print", "2", "--out", Dir("out").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandLineRunTest, RunErrorsEndWithStatusTwoAndTheErrorText) {
    {
        const CliResult r = Cli({"run", "--print", "2", "--out", (dir_ / "missing").string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.err, HasSubstr("Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" +
                                     (dir_ / "missing").string() + "\""));
    }
}

TEST_F(CommandLineRunTest, UsageErrorsEndWithStatus64) {
    const std::vector<std::vector<std::string>> cases = {
        {"run", "--foo", "1"},       {"run", "--plan", "triple"}, {"run", "--print", "4"},
        {"run", "--mode", "grafik"}, {"run", "extra"},            {"run", "--N"},
        {"table"},                   {"table", "a.csv", "--threads", "0"}, {"run", "--n", "1", "--n", "2"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_NE(r.err, "");
        EXPECT_EQ(r.out, "");
    }
    const CliResult help = Cli({"run", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("--palpha"));
    EXPECT_THAT(help.out, HasSubstr("--nstuetz"));
}

TEST(CommandLineDispatch, EveryCommandWordLeavesTheWindowOutOptionsDoNot) {
    const char* run[] = {"stichprobenplaner", "run", nullptr};
    const char* table[] = {"stichprobenplaner", "table", nullptr};
    const char* typo[] = {"stichprobenplaner", "rnu", nullptr};
    const char* window[] = {"stichprobenplaner", nullptr};
    const char* version[] = {"stichprobenplaner", "--version", nullptr};
    const char* platform[] = {"stichprobenplaner", "-platform", "offscreen", nullptr};
    EXPECT_TRUE(cli::IsCommandLine(2, run));
    EXPECT_TRUE(cli::IsCommandLine(2, table));
    EXPECT_TRUE(cli::IsCommandLine(2, typo)) << "answered with the commands, not with a window";
    EXPECT_FALSE(cli::IsCommandLine(1, window));
    EXPECT_FALSE(cli::IsCommandLine(2, version));
    EXPECT_FALSE(cli::IsCommandLine(3, platform));
}

}  // namespace
}  // namespace stp::testing
