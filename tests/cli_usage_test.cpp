// The command line in one language: the option parser's help and errors in
// German, an unknown command answered with the commands, values that never
// swallow the next option; and whatever arguments come, a message and a
// documented status, never an abort.
#include <gmock/gmock.h>

#include <map>
#include <random>

#include "support/cli_fixture.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class UsageTest : public CliFixture {};

TEST_F(UsageTest, ErrorsNameTheOptionAndQuoteTheValueInGerman) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"run", "--n", "--json"}, "stichprobenplaner run: --n: Wert fehlt (\"--json\" ist die nächste Option)"},
        {{"run", "--palpha", "--pbeta", "0.1"},
         "stichprobenplaner run: --palpha: Wert fehlt (\"--pbeta\" ist die nächste Option)"},
        {{"run", "--N"}, "stichprobenplaner run: --N: Wert fehlt"},
        {{"run", "--plan", "triple"}, "stichprobenplaner run: --plan: \"triple\" ist keiner der Werte single, double"},
        {{"run", "--print", "0x2"}, "stichprobenplaner run: --print: \"0x2\" ist keiner der Werte 1, 2, 3"},
        {{"run", "--foo", "1"}, "stichprobenplaner run: unbekannte Option \"--foo\""},
        {{"run", "extra"}, "stichprobenplaner run: unerwartetes Argument \"extra\""},
        {{"run", "--n", "1", "--n", "2"}, "stichprobenplaner run: --n: nur einmal erlaubt"},
        {{"table"}, "stichprobenplaner table: DATEI fehlt"},
        {{"table", "a.csv", "--threads", "0"},
         "stichprobenplaner table: --threads: \"0\": Wert muss zwischen 1 und 256 liegen"},
        {{"table", "a.csv", "--threads", "0x10"}, "stichprobenplaner table: --threads: \"0x10\": keine Zahl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err, std::string(c.message) + "\nHilfe: stichprobenplaner " + c.args.front() + " --help\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(UsageTest, UnknownCommandWordListsTheCommands) {
    const CliResult r = Cli({"rnu", "--N", "5"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.err, "stichprobenplaner: unbekannter Befehl \"rnu\"\nBefehle: run, table, standard, switching "
                     "(Optionen je Befehl: stichprobenplaner BEFEHL --help; ohne Befehl öffnet sich das Fenster)\n");
}

// "--alpha=" gives an empty value, as "--alpha ''" does; the option after
// it stays an option.
TEST_F(UsageTest, EmptyValueWithEqualsSignTakesNothingFromTheNextOption) {
    const CliResult r = Cli({"run", "--alpha=", "--pbeta", "0.1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Eingabe alpha= \"\": Wert fehlt\n");
    const CliResult given = Cli({"run", "--alpha=0.1", "--pbeta=0.1"});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_THAT(given.out, HasSubstr("pbeta=0.100 alpha=0.100"));
}

TEST_F(UsageTest, HelpIsGermanAndNamesTheJsonFields) {
    for (const char* command : {"run", "table", "standard", "switching"}) {
        SCOPED_TRACE(command);
        const CliResult r = Cli({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_THAT(r.out, HasSubstr(std::string("Aufruf: stichprobenplaner ") + command + " [OPTIONEN]"));
        EXPECT_THAT(r.out, HasSubstr("Optionen:"));
        EXPECT_THAT(r.out, HasSubstr("-h,--help                   diese Hilfe zeigen"));
        for (const char* english : {"Usage", "OPTIONS", "Options:", "Positionals", "REQUIRED", "Print this help"})
            EXPECT_THAT(r.out, Not(HasSubstr(english)));
    }
    const CliResult run = Cli({"run", "--help"});
    for (const char* field : {"plan_kind", "mode", "print", "design", "result", "plan", "measures", "summary",
                              "README.md", "\"Command line\""})
        EXPECT_THAT(run.out, HasSubstr(field));
}

// Random argument lists from the values a careless user or a script might
// give: every one ends with a documented status and says why it failed; no
// exception reaches the top.
TEST_F(UsageTest, RandomArgumentsEndWithAMessageAndADocumentedStatus) {
    std::mt19937 random(36);
    const auto pick = [&](const std::vector<std::string>& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };
    const std::vector<std::string> reals = {"0", "0.01", "0.04", "0.1", "0.5", "-0.1", "1e300", "abc", "", " 0.2",
                                            "0,5", "--json", "0x2", "nan", "1e-400"};
    const std::vector<std::string> integers = {"0", "1", "-3", "20", "60", "2147483647", "2147483648", "abc", "",
                                               "12.5", "--out"};
    const std::vector<std::string> lots = {"0", "1", "-3", "20", "60", "2147483647", "abc", ""};
    WriteText("designs.csv", "plan;palpha;pbeta;N\ndouble;0,01;0,1;60\n;;;\nsingle;abc;0,1;20\n");
    std::map<int, int> statuses;
    for (int i = 0; i < 400; ++i) {
        std::vector<std::string> args;
        const std::string command = pick({"run", "run", "run", "table", "rnu", "standard"});
        args.push_back(command);
        if (command == "table") args.push_back(pick({"designs.csv", "nowhere.csv", "."}));
        if (command == "run") args.insert(args.end(), {"--N", pick(lots), "--out", dir_.string()});
        const int options = std::uniform_int_distribution<int>(0, 6)(random);
        for (int k = 0; k < options; ++k) {
            const std::string option = pick({"--plan", "--mode", "--print", "--palpha", "--pbeta", "--alpha", "--beta",
                                             "--faktor", "--n", "--c", "--n1", "--n2", "--c1", "--c2", "--c3",
                                             "--endwert", "--nstuetz", "--json", "--threads", "--bogus", "-x"});
            args.push_back(option);
            if (option == "--plan") args.push_back(pick({"single", "double", "triple", ""}));
            if (option == "--mode") args.push_back(pick({"optimal", "values", "table", "grafik"}));
            if (option == "--print") args.push_back(pick({"1", "2", "3", "0x2", "4"}));
            if (option == "--palpha" || option == "--pbeta" || option == "--alpha" || option == "--beta" ||
                option == "--endwert")
                args.push_back(pick(reals));
            if (option == "--faktor" || option == "--n" || option == "--c" || option == "--n1" || option == "--n2" ||
                option == "--c1" || option == "--c2" || option == "--c3" || option == "--nstuetz" ||
                option == "--threads")
                args.push_back(pick(integers));
        }
        SCOPED_TRACE(::testing::PrintToString(args));
        const CliResult r = Cli(args);
        EXPECT_THAT(r.status, ::testing::AnyOf(0, 1, 2, 64));
        ++statuses[r.status];
        if (r.status != 0) {
            EXPECT_NE(r.err, "");
        }
        EXPECT_THAT(r.err, Not(HasSubstr("Fehler: "))) << "an exception that nothing caught on its way";
        EXPECT_THAT(r.err, Not(HasSubstr("Aufruf fehlerhaft"))) << "a parser error without its German text";
    }
    // The lists reach the runs, not only the parser.
    EXPECT_GT(statuses[0], 10);
    EXPECT_GT(statuses[1], 10);
    EXPECT_GT(statuses[64], 10);
}

}  // namespace
}  // namespace stp::testing
