// The real executable in command-line mode with no display at all: no
// DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM. Creating a QApplication
// there would abort; loading a platform plugin would show in Qt's plugin
// debug output.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "support/cli_process.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ExecutableTest : public CliFixture {};

TEST_F(ExecutableTest, RunWithoutDisplayWritesTheResultFileInTheCurrentDirectory) {
    const CliResult r = Execute(dir_, {"run", "--print", "2", "--N", "1000"}, {"QT_DEBUG_PLUGINS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no plugin loaded, no message";
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "N= 1000 palpha=0.010 pbeta=0.040 alpha=0.050  beta=0.100");
    EXPECT_EQ(lines[1], "optimaler Plan:");
    EXPECT_THAT(ReadBytes(dir_ / "erg.txt"), HasSubstr("##### optimaler Plan:\r\n"));
}

TEST_F(ExecutableTest, JsonAndTableWithoutDisplay) {
    const CliResult json = Execute(dir_, {"run", "--json", "--plan", "double", "--N", "1000"}, {"QT_DEBUG_PLUGINS=1"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["plan_kind"], "double");
    EXPECT_FALSE(j["plan"].is_null());

    WriteText("designs.csv", "plan,N\nsingle,1000\ndouble,1000\n");
    const CliResult table = Execute(dir_, {"table", "designs.csv"}, {"QT_DEBUG_PLUGINS=1"});
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(Lines(table.out).size(), 3u);
}

TEST_F(ExecutableTest, ExitStatusOfRefusalsRunErrorsAndUsageErrors) {
    const CliResult refused = Execute(dir_, {"run", "--palpha", "0.5", "--pbeta", "0.4"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Parameter palpha und/oder pbeta falsch!\n");
    const CliResult too_large = Execute(dir_, {"run", "--N", "2147483647"});
    EXPECT_EQ(too_large.status, 1);
    EXPECT_THAT(too_large.err, HasSubstr("Bereichsfehler: N = 2147483647"));
    const CliResult failed = Execute(dir_, {"run", "--print", "2", "--out", "missing"});
    EXPECT_EQ(failed.status, 2);
    EXPECT_THAT(failed.err, HasSubstr("Die Ergebnisdatei kann nicht angelegt werden"));
    const CliResult usage = Execute(dir_, {"run", "--lot", "5"});
    EXPECT_EQ(usage.status, 64);
    EXPECT_THAT(usage.err, HasSubstr("--lot"));
    const CliResult missing = Execute(dir_, {"table", "nowhere.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.err, HasSubstr("nowhere.csv"));
}

TEST_F(ExecutableTest, HelpWithoutDisplayNamesTheCommandsWithoutAWindow) {
    const CliResult help = Execute(dir_, {"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_THAT(help.out, HasSubstr("stichprobenplaner run --help"));
    EXPECT_THAT(help.out, HasSubstr("stichprobenplaner table --help"));
    EXPECT_THAT(help.out, HasSubstr("--launcher"));
    const CliResult table_help = Execute(dir_, {"table", "--help"});
    ASSERT_EQ(table_help.status, 0) << table_help.err;
    EXPECT_THAT(table_help.out, HasSubstr("--threads"));
}

TEST_F(ExecutableTest, RegionalCommaFromTheEnvironment) {
    // Only where the German locale is installed (scripts/install-deps.sh generates it).
    const CliResult probe = Execute(dir_, {"run", "--N", "1000", "--palpha", "0,01"}, {"LC_ALL=de_DE.UTF-8"});
    if (probe.status != 0 && probe.err.find("keine Zahl") != std::string::npos) GTEST_SKIP() << "no de_DE locale";
    ASSERT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(Lines(probe.out).at(0), "N= 1000 palpha=0,010 pbeta=0,040 alpha=0,050  beta=0,100");
}

}  // namespace
}  // namespace stp::testing
