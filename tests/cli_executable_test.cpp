// The real executable in command-line mode with no display at all: no
// DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM. Creating a QApplication
// there would abort; loading a platform plugin would show in Qt's plugin
// debug output.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/cli_fixture.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

extern "C" char** environ;

// Runs the executable in `dir` with the environment of this process less
// every display variable, plus `extra`.
CliResult Execute(const std::filesystem::path& dir, std::vector<std::string> args,
                  const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "LC_ALL" ||
            name == "LANG")
            continue;
        env.push_back(var);
    }
    std::vector<std::string> added = {"LC_ALL=C"};
    added.insert(added.end(), extra.begin(), extra.end());
    for (const std::string& var : added) {  // a later setting of a name replaces an earlier one
        const std::string name = var.substr(0, var.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(var);
    }
    args.insert(args.begin(), STP_EXECUTABLE);

    const std::filesystem::path out_path = dir / "stdout.txt", err_path = dir / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    CliResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    r.out = ReadBytes(out_path);
    r.err = ReadBytes(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return r;
}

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
