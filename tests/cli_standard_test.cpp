// "stichprobenplaner standard" and "stichprobenplaner switching" in-process:
// a looked-up plan has the very measures of the same plan entered in
// "Einzelwerte", its JSON plan object is the one "run --json" gives, the
// replay names the lots and their switches, and bad input gives a German
// message and the exit status of "run".
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "design/number_texts.h"
#include "design/standard_lookup.h"
#include "support/cli_fixture.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

class StandardCommandTest : public CliFixture {};

// The fraction a user types for the AQL, as "Einzelwerte" takes it.
std::string TypedFraction(const char* aql) {
    return GeneralText(AqlFraction(*AqlColumnOf(aql)), ".");
}

struct SameMeasuresCase {
    const char* what;
    std::vector<std::string> standard;  // options after "standard"
    const char* pbeta;
};

TEST_F(StandardCommandTest, MeasuresAreThoseOfTheSamePlanInEinzelwerteBitForBit) {
    const SameMeasuresCase cases[] = {
        {"single normal", {"--N", "4000", "--aql", "1.0"}, "0.04"},
        {"single reduced with a gap", {"--N", "4000", "--aql", "1.0", "--severity", "reduced"}, "0.05"},
        {"single tightened, small AQL", {"--N", "20000", "--aql", "0.065", "--severity", "tightened"}, "0.002"},
        {"double normal", {"--N", "4000", "--aql", "1.0", "--plan", "double"}, "0.04"},
        {"double reduced with a gap", {"--N", "4000", "--aql", "1.0", "--plan", "double", "--severity", "reduced"},
         "0.06"},
        {"double tightened at a special level",
         {"--N", "900", "--aql", "6.5", "--plan", "double", "--severity", "tightened", "--level", "S-4"},
         "0.3"},
        {"double table, \"*\" gives a single plan", {"--N", "4000", "--aql", "0.065", "--plan", "double"}, "0.01"},
    };
    for (const SameMeasuresCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"standard", "--json", "--pbeta", c.pbeta};
        args.insert(args.end(), c.standard.begin(), c.standard.end());
        const CliResult looked_up = Cli(args);
        ASSERT_EQ(looked_up.status, 0) << looked_up.err;
        const Json s = Json::parse(looked_up.out);
        const Json& plan = s["plan"];
        ASSERT_TRUE(s["measures"].is_object()) << s.dump(2);

        const bool two = plan.contains("n1");
        std::vector<std::string> values = {"run", "--mode", "values", "--json", "--plan", two ? "double" : "single",
                                           "--N", std::to_string(s["N"].get<int>()), "--palpha",
                                           TypedFraction(s["aql"].get<std::string>().c_str()), "--pbeta", c.pbeta};
        for (const char* key : two ? std::vector<const char*>{"n1", "n2", "c1", "c2", "c3"}
                                   : std::vector<const char*>{"n", "c"}) {
            values.push_back(std::string("--") + key);
            values.push_back(std::to_string(plan[key].get<int>()));
        }
        const CliResult entered = Cli(values);
        ASSERT_EQ(entered.status, 0) << entered.err;
        const Json e = Json::parse(entered.out);
        EXPECT_EQ(s["measures"].dump(), e["measures"].dump());
        // the same doubles, not only the same shortest texts
        for (const auto& [key, value] : e["measures"].items())
            EXPECT_EQ(s["measures"][key].get<double>(), value.get<double>()) << key;
    }
}

TEST_F(StandardCommandTest, PlanObjectIsRunsWithTheTablesAcceptanceAndRejectionNumbers) {
    // without a gap the object is exactly the one "run --json" gives for the plan
    const Json normal = Json::parse(Cli({"standard", "--json", "--N", "4000", "--aql", "1.0"}).out);
    const Json entered =
        Json::parse(Cli({"run", "--mode", "values", "--json", "--N", "4000", "--n", "200", "--c", "5"}).out);
    EXPECT_EQ(normal["plan"], entered["plan"]);
    const Json two = Json::parse(Cli({"standard", "--json", "--N", "4000", "--aql", "1.0", "--plan", "double"}).out);
    const Json two_entered = Json::parse(Cli({"run", "--mode", "values", "--json", "--plan", "double", "--N", "4000",
                                              "--n1", "125", "--n2", "125", "--c1", "2", "--c2", "4", "--c3", "6"})
                                             .out);
    EXPECT_EQ(two["plan"], two_entered["plan"]);

    // reduced plans keep Ac and Re as printed; c counts the gap as accepted
    const Json reduced = Json::parse(
        Cli({"standard", "--json", "--N", "4000", "--aql", "1.0", "--plan", "double", "--severity", "reduced"}).out);
    EXPECT_EQ(reduced["plan"], Json::parse(R"({"N": 4000, "n1": 50, "n2": 50, "c1": 0, "c2": 3, "c3": 5, "Ac1": 0,
        "Re1": 4, "Ac2": 3, "Re2": 6, "text": "n1 = 50, Ac1 = 0, Re1 = 4; n2 = 50, Ac2 = 3, Re2 = 6"})"));
    EXPECT_EQ(reduced["code_letter"], "L");
    EXPECT_EQ(reduced["severity"], "reduced");
    EXPECT_THAT(reduced["explanation"].back().get<std::string>(), HasSubstr("(c3 = Re2 − 1 = 5)"));
}

TEST_F(StandardCommandTest, ArrowsEdgesAndFullInspectionInTheReport) {
    const Json edge = Json::parse(Cli({"standard", "--json", "--N", "8", "--aql", "10"}).out);
    EXPECT_EQ(edge["code_letter"], "A");
    EXPECT_EQ(edge["letter_used"], "C");
    EXPECT_EQ(edge["steps"], Json::parse(R"([{"kind": "off_table", "from": "A", "to": "C"}])"));
    EXPECT_EQ(edge["full_inspection"], false);

    const CliResult full = Cli({"standard", "--N", "50", "--aql", "0.10", "--json"});
    ASSERT_EQ(full.status, 0) << full.err;
    const Json f = Json::parse(full.out);
    EXPECT_EQ(f["full_inspection"], true);
    EXPECT_EQ(f["letter_used"], "K");
    EXPECT_TRUE(f["measures"].is_null());
    EXPECT_THAT(f["measures_error"].get<std::string>(), HasSubstr("100-%-Prüfung"));

    // no consumer's quality: no values at it
    const Json m = Json::parse(Cli({"standard", "--json", "--N", "4000", "--aql", "1.0"}).out)["measures"];
    EXPECT_FALSE(m.contains("L_pbeta"));
    EXPECT_FALSE(m.contains("pbeta"));
    EXPECT_TRUE(m.contains("L_palpha"));
    EXPECT_TRUE(m.contains("aoql"));
}

TEST_F(StandardCommandTest, PlainReportExplainsAndMeasuresWithTheRegionalSeparator) {
    regional.decimal_separator = ",";
    const CliResult r = Cli({"standard", "--N", "4000", "--aql", "1,0", "--pbeta", "0,04"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[0], "Kennbuchstabe L: Losumfang N = 4000 (Zeile 3201 bis 10000), Prüfniveau II.");
    EXPECT_EQ(lines[1], "Einfachplan, normale Prüfung (Tabelle II-A), AQL 1,0.");
    EXPECT_EQ(lines[2], "Plan von Kennbuchstabe L: n = 200, Ac = 5, Re = 6.");
    // the digits "Einzelwerte" shows for n = 200, c = 5 at N = 4000
    EXPECT_EQ(lines[3], "Annahmewahrscheinlichkeit bei der AQL (p = 0,01): L = 0,986602");
    EXPECT_EQ(lines[4], "Annahmewahrscheinlichkeit bei p = 0,04: L = 0,178699");
    EXPECT_EQ(lines[5], "Prüfaufwand abbrechende Kontrolle bei p = 0,01: 199,5, bei p = 0,04: 141,4");
    EXPECT_THAT(lines[6], HasSubstr("maximaler Durchschlupf: 0,01532 bei p = "));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "erg.txt"));
}

TEST_F(StandardCommandTest, BadValuesAreRefusedInGerman) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--N", "0", "--aql", "1.0"}, 1, "--N 0: der Losumfang muss mindestens 1 sein"},
        {{"--N", "-5", "--aql", "1.0"}, 1, "--N -5: der Losumfang muss mindestens 1 sein"},
        {{"--N", "abc", "--aql", "1.0"}, 1, "--N abc: keine Zahl"},
        {{"--N", "12.5", "--aql", "1.0"}, 1, "--N 12.5: ganze Zahl erwartet"},
        {{"--N", "4000", "--aql", "2"}, 1, "--aql 2: keine AQL der Tabellen (erlaubt: 0.010, 0.015,"},
        {{"--N", "4000", "--aql", "1.0", "--level", "IV"}, 1,
         "--level IV: unbekanntes Prüfniveau (erlaubt: S-1, S-2, S-3, S-4, I, II, III)"},
        {{"--N", "4000", "--aql", "1.0", "--pbeta", "1.5"}, 1, "--pbeta 1.5: Wert muss zwischen 0 und 1 liegen"},
        {{"--N", "4000", "--aql", "1.0", "--severity", "lax"}, 64, "--severity"},
        {{"--N", "4000"}, 64, "--aql"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"standard"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, c.status) << args[2];
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "") << "a refusal prints no report";
    }
}

TEST_F(StandardCommandTest, TheCommandsNeedNoWindow) {
    for (const char* command : {"standard", "switching"}) {
        const char* argv[] = {"stichprobenplaner", command, nullptr};
        EXPECT_TRUE(cli::IsCommandLine(2, argv)) << command;
    }
}

// switching

class SwitchingCommandTest : public CliFixture {};

constexpr const char* kHistory =
    "lot;N;defects1;defects2\n"
    "A1;4000;6;\n"
    "A2;4000;0;\n"
    "A3;4000;0;\n"
    "A4;4000;0;\n"
    "A5;4000;6;\n"
    "A6;4000;0;\n";

TEST_F(SwitchingCommandTest, ReplayEndsWithThePlanForTheNextLot) {
    const std::filesystem::path file = WriteText("lots.csv", kHistory);
    const CliResult r = Cli({"switching", file.string(), "--aql", "1.0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;
    EXPECT_EQ(lines[0], "Prüfniveau II, AQL 1.0, Einfachplan; Beginn mit normaler Prüfung.");
    EXPECT_EQ(lines[1], "Los A1: N = 4000, normale Prüfung, L: n = 200, Ac = 5, Re = 6; 6 fehlerhaft → zurückgewiesen");
    EXPECT_THAT(lines[6], HasSubstr("(Los A1 und dieses): ab dem nächsten Los verschärfte Prüfung (4.7.1)"));
    EXPECT_EQ(lines.back(), "Nächstes Los (N = 4000 wie das letzte): verschärfte Prüfung, L: n = 200, Ac = 3, Re = 4.");
}

TEST_F(SwitchingCommandTest, JsonNamesEachLotsSeverityPlanDecisionAndSwitch) {
    const std::filesystem::path file = WriteText("lots.csv", kHistory);
    const CliResult r = Cli({"switching", file.string(), "--aql", "1.0", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j["lots"].size(), 6u);
    const Json& fifth = j["lots"][4];
    EXPECT_EQ(fifth["lot"], "A5");
    EXPECT_EQ(fifth["line"], 6);
    EXPECT_EQ(fifth["severity"], "normal");
    EXPECT_EQ(fifth["decision"], "rejected");
    EXPECT_EQ(fifth["switch"], Json::parse(R"({"rule": "4.7.1", "to": "tightened", "discontinued": false})"));
    EXPECT_EQ(fifth["plan"]["Ac"], 5);
    EXPECT_EQ(j["lots"][5]["severity"], "tightened");
    EXPECT_EQ(j["lots"][5]["plan"]["Re"], 4);
    EXPECT_TRUE(j["lots"][0]["defects2"].is_null());
    EXPECT_EQ(j["next"]["severity"], "tightened");
    EXPECT_EQ(j["next"]["N"], 4000);
    EXPECT_EQ(j["next"]["plan"]["text"], "n = 200, Ac = 3, Re = 4");
}

TEST_F(SwitchingCommandTest, ReducedInspectionOnlyWithTheUsersConsent) {
    std::string text = "lot,N,defects1\n";
    for (int i = 1; i <= 11; ++i) text += std::to_string(i) + ",4000,0\n";
    const std::filesystem::path file = WriteText("clean.csv", text);
    const Json without = Json::parse(Cli({"switching", file.string(), "--aql", "1.0", "--json"}).out);
    EXPECT_EQ(without["next"]["severity"], "normal");
    EXPECT_EQ(without["lots"][9]["reduced_conditions"],
              Json::parse(R"({"lots": 10, "units": 2000, "defects": 0, "limit_kind": "number", "limit": 14,
                              "met": true})"));
    const Json with =
        Json::parse(Cli({"switching", file.string(), "--aql", "1.0", "--json", "--reduced-allowed", "yes"}).out);
    EXPECT_EQ(with["lots"][9]["switch"]["rule"], "4.7.3");
    EXPECT_EQ(with["lots"][10]["severity"], "reduced");
    EXPECT_EQ(with["next"]["plan"]["text"], "n = 80, Ac = 2, Re = 5");
}

TEST_F(SwitchingCommandTest, HistoriesThatCannotBeReplayedNameFileLineAndLot) {
    const struct {
        const char* text;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"lot,N,defects1\n1,4000,0\n7,4000,201\n", {}, ":3: Los 7: 201 fehlerhafte Einheiten, aber die Stichprobe "
                                                       "hat nur n = 200 Einheiten.\n"},
        {"lot,N,defects1,defects2\n1,4000,3,\n", {"--plan", "double"},
         ":2: Los 1: die erste Stichprobe entscheidet nicht (3 fehlerhafte, Ac1 = 2, Re1 = 5); die Zahl der zweiten "
         "Stichprobe fehlt.\n"},
        {"lot,N,defects1,defects2\n1,4000,0,1\n", {}, ":2: Los 1: der Plan in Kraft ist ein Einfachplan"},
        {"lot,N,fehler\n", {}, ":1: unbekannte Spalte \"fehler\" (erwartet: lot, N, defects1, defects2).\n"},
        {"lot,N,defects1\n1,0,0\n", {}, ":2: N = 0 ist kleiner als 1.\n"},
        {"lot,N,defects1\n1,4000,zwei\n", {}, ":2: defects1 = \"zwei\": ganze Zahl erwartet.\n"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = WriteText("bad.csv", c.text);
        std::vector<std::string> args = {"switching", file.string(), "--aql", "1.0"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_EQ(r.out, "") << c.text;
        EXPECT_THAT(r.err, HasSubstr(file.string() + c.message)) << c.text;
    }
}

TEST_F(SwitchingCommandTest, UnreadableFilesAndBadOptions) {
    const CliResult missing = Cli({"switching", (dir_ / "none.csv").string(), "--aql", "1.0"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("Die Losfolge kann nicht gelesen werden: \"" + (dir_ / "none.csv").string() +
                                       "\": No such file or directory"));
    const CliResult directory = Cli({"switching", Dir("sub").string(), "--aql", "1.0"});
    EXPECT_EQ(directory.status, 2);
    EXPECT_THAT(directory.err, HasSubstr("ein Ordner, keine gewöhnliche Datei"));

    const std::filesystem::path file = WriteText("lots.csv", kHistory);
    const CliResult level = Cli({"switching", file.string(), "--aql", "1.0", "--level", "S5"});
    EXPECT_EQ(level.status, 1);
    EXPECT_THAT(level.err, HasSubstr("--level S5: unbekanntes Prüfniveau"));
    const CliResult aql = Cli({"switching", file.string(), "--aql", "3"});
    EXPECT_EQ(aql.status, 1);
    EXPECT_THAT(aql.err, HasSubstr("--aql 3: keine AQL der Tabellen"));
    EXPECT_EQ(Cli({"switching", file.string(), "--aql", "1.0", "--reduced-allowed", "maybe"}).status, 64);
    EXPECT_EQ(Cli({"switching", "--aql", "1.0"}).status, 64);
}

}  // namespace
}  // namespace stp::testing
