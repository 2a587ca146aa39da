// The command line under hostile conditions, as a careful tester attacks it:
// directories and devices as tables, thread counts past any machine, designs
// that no plan can meet, files that grow without end, links and a second
// run in the result file's place, a full standard output, Ctrl+C and kill.
// Each case runs the real executable and checks what the user sees: the
// message, the exit status and the files.
#include <gmock/gmock.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>

#include "support/cli_process.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::uintmax_t SizeOf(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Sends `signal` once `path` holds more than `bytes` bytes.
std::function<bool(pid_t)> SignalWhenGrown(std::filesystem::path path, std::uintmax_t bytes, int signal) {
    return [path, bytes, signal](pid_t pid) {
        if (SizeOf(path) <= bytes) return false;
        kill(pid, signal);
        return true;
    };
}

// The lines of a result file; every one must end with CR LF.
std::vector<std::string> CompleteLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the file ends inside a line: \"" << text.substr(start, 80) << "\"";
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class HostileConditionsTest : public CliFixture {};

// Reproducers 1, 5: what is no table is refused at once, whatever it is.
TEST_F(HostileConditionsTest, TablesThatAreNoFilesAreRefusedAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string stdin_path;
        int status;
        std::string message;
    };
    std::filesystem::create_directory(dir_ / "folder");
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<Case> cases = {
        {"a directory", {"table", "folder"}, "/dev/null", 2,
         "Die Entwurfstabelle kann nicht gelesen werden: \"folder\": ein Ordner, keine gewöhnliche Datei (die "
         "Standardeingabe liest \"-\")\n"},
        {"a device without end", {"table", "/dev/zero"}, "/dev/null", 2,
         "Die Entwurfstabelle kann nicht gelesen werden: \"/dev/zero\": ein zeichenorientiertes Gerät, keine "
         "gewöhnliche Datei (die Standardeingabe liest \"-\")\n"},
        {"a named pipe without a writer", {"table", "pipe"}, "/dev/null", 2,
         "Die Entwurfstabelle kann nicht gelesen werden: \"pipe\": eine benannte Pipe (FIFO), keine gewöhnliche "
         "Datei (die Standardeingabe liest \"-\")\n"},
        {"standard input without a line end", {"table", "-"}, "/dev/zero", 1, "-:1: Zeile 1 ist länger als 1 MiB\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessSpec spec;
        spec.args = c.args;
        spec.stdin_path = c.stdin_path;
        spec.limit = 60s;
        const ProcessResult r = Execute(dir_, spec);
        EXPECT_FALSE(r.killed_at_limit);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
    // Standard input that is a table is read as one.
    WriteText("designs.csv", "plan;N\nsingle;1000\n");
    ProcessSpec spec;
    spec.args = {"table", "-"};
    spec.stdin_path = (dir_ / "designs.csv").string();
    const ProcessResult r = Execute(dir_, spec);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 2u);
}

// Reproducer 2: more threads than the process may start (its address space
// holds the stacks of about 50) are reported, and the table is computed all
// the same; a count past the documented limit is a usage error.
TEST_F(HostileConditionsTest, ThreadsThatCannotStartAreReportedAndTheTableGoesOn) {
    std::string csv = "plan,N\n";
    for (int i = 0; i < 200; ++i) csv += "single," + std::to_string(300 + i) + "\n";
    WriteText("designs.csv", csv);
    const ProcessResult past_limit = Execute(dir_, {"table", "designs.csv", "--threads", "1000"});
    EXPECT_EQ(past_limit.status, 64);
    EXPECT_THAT(past_limit.err, HasSubstr("--threads: \"1000\": Wert muss zwischen 1 und 256 liegen"));

    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
    ProcessSpec spec;
    spec.args = {"table", "designs.csv", "--threads", "200"};
    spec.address_space = rlim_t{1} << 30;
    const ProcessResult r = Execute(dir_, spec);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 201u);
    EXPECT_THAT(r.err, ::testing::MatchesRegex("Nur [0-9]+ von 200 Rechenthreads gestartet: .*\n"));
}

// Reproducer 3: a design that no plan can meet, which walked every
// acceptance number of a large lot, is refused at once; one that has plans
// out of the search's reach is stopped by SIGTERM like "Abbrechen", its file
// closed with complete lines.
TEST_F(HostileConditionsTest, EndlessSearchesAreRefusedOrCanBeStopped) {
    ProcessSpec refused;
    refused.args = {"run", "--plan", "double", "--print", "2", "--N", "100000", "--palpha", "0.01", "--pbeta", "0.010001"};
    refused.limit = 30s;
    const ProcessResult r = Execute(dir_, refused);
    EXPECT_FALSE(r.killed_at_limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.010001 stehen bei N = 100000 "
              "für dieselbe Anzahl fehlerhafter Einheiten im Los (1000).\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "erg.txt"));

    ProcessSpec stopped;
    stopped.args = {"run", "--plan", "double", "--print", "2", "--pbeta", "1", "--alpha", "0"};
    stopped.meanwhile = SignalWhenGrown(dir_ / "erg.txt", 200000, SIGTERM);
    stopped.limit = 60s;
    const ProcessResult s = Execute(dir_, stopped);
    EXPECT_FALSE(s.killed_at_limit);
    EXPECT_EQ(s.status, 143);
    EXPECT_EQ(s.err, "Rechnung abgebrochen: Signal SIGTERM. Die Ergebnisdatei \"erg.txt\" im Ordner \"" +
                         dir_.string() + "\" enthält die Zeilen, die bis dahin fertig waren.\n");
    EXPECT_EQ(s.out, "");
    const std::vector<std::string> lines = CompleteLines(ReadBytes(dir_ / "erg.txt"));
    ASSERT_GT(lines.size(), 1000u);
    const std::regex trace("c1=[0-9]+  c2=[0-9]+  c3=[0-9]+  n=[0-9]+  L\\((pbeta|palpha)\\)= *-?[0-9]+\\.[0-9]{6}.*");
    for (std::size_t i = 7; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], trace)) << lines[i];
}

// Reproducers 4, 10: a long computation shows its progress on a terminal,
// and Ctrl+C there stops it with status 130.
TEST_F(HostileConditionsTest, LongRunShowsProgressOnATerminalAndCtrlCStopsIt) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0) _exit(127);
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);  // standard error stays the terminal
        signal(SIGINT, SIG_DFL);
        setenv("LC_ALL", "C", 1);
        execl(STP_EXECUTABLE, STP_EXECUTABLE, "run", "--mode", "values", "--n", "2000000000", "--c", "1000000",
              "--N", "2147483646", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    const auto read_terminal = [&] {
        char buffer[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) return;
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return;
            seen.append(buffer, static_cast<std::size_t>(got));
        }
    };
    const auto start = std::chrono::steady_clock::now();
    while (seen.find(" – 0:00:0") == std::string::npos && std::chrono::steady_clock::now() - start < 30s)
        read_terminal();
    EXPECT_THAT(seen, HasSubstr("\r"));
    EXPECT_THAT(seen, HasSubstr(" – 0:00:0")) << "the computing time on the progress line";
    kill(pid, SIGINT);
    int wstatus = 0;
    for (int i = 0; i < 3000 && waitpid(pid, &wstatus, WNOHANG) == 0; ++i) read_terminal();
    if (waitpid(pid, &wstatus, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        ADD_FAILURE() << "Ctrl+C did not stop the run";
    }
    read_terminal();
    close(master);
    EXPECT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 130);
    EXPECT_THAT(seen, HasSubstr("Rechnung abgebrochen: Signal SIGINT (Strg+C).\r\n"));
    EXPECT_EQ(ReadBytes(dir_ / "stdout.txt"), "") << "no summary of a stopped run";
}

// Reproducer 10: Ctrl+C in a function table leaves every line complete:
// the lines written until then, none cut inside a number.
TEST_F(HostileConditionsTest, SignalLeavesTheResultFileWithCompleteLines) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(dir_ / "erg.txt");
        ProcessSpec spec;
        spec.args = {"run", "--mode", "table", "--N", "2000000", "--endwert", "1", "--nstuetz", "2000000", "--n", "50",
                     "--c", "1"};
        spec.meanwhile = SignalWhenGrown(dir_ / "erg.txt", 300000, signal);
        spec.limit = 60s;
        const ProcessResult r = Execute(dir_, spec);
        EXPECT_EQ(r.status, 128 + signal);
        EXPECT_THAT(r.err, StartsWith("Rechnung abgebrochen: Signal SIG"));
        const std::string text = ReadBytes(dir_ / "erg.txt");
        EXPECT_EQ(text.find('\0'), std::string::npos);
        const std::vector<std::string> lines = CompleteLines(text);
        ASSERT_GT(lines.size(), 6u);
        EXPECT_GT(text.size(), 300000u) << "lines written before the signal are all there";
        const std::regex row("[0-9.E-]+  [0-9.E-]+  [0-9.E-]+  [0-9.E-]+");
        for (std::size_t i = 6; i < lines.size(); ++i) ASSERT_TRUE(std::regex_match(lines[i], row)) << lines[i];
    }
}

// Ctrl+C in a table: the rows finished before the first unfinished one
// are written whole, and the command names the last of them.
TEST_F(HostileConditionsTest, SignalStopsATableAfterItsFinishedRows) {
    std::string csv = "plan,palpha,pbeta,alpha,beta,N,faktor\n";
    for (int i = 0; i < 4; ++i) csv += "single,0.01,0.04,0.05,0.1," + std::to_string(1000 + i) + ",\n";
    for (int i = 0; i < 20; ++i) csv += "double,0.0005,0.0006,0.01,0.05,100000000,1\n";  // seconds each
    WriteText("designs.csv", csv);
    const std::filesystem::path out = dir_ / "plans.csv";
    ProcessSpec spec;
    spec.args = {"table", "designs.csv", "--threads", "2"};
    spec.stdout_path = out.string();
    spec.limit = 60s;
    spec.meanwhile = [&](pid_t pid) {
        if (Lines(ReadBytes(out)).size() < 5) return false;  // the header and the four small designs
        kill(pid, SIGINT);
        return true;
    };
    const ProcessResult r = Execute(dir_, spec);
    EXPECT_FALSE(r.killed_at_limit);
    EXPECT_EQ(r.status, 130);
    const std::vector<std::string> lines = Lines(ReadBytes(out));
    ASSERT_GE(lines.size(), 5u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_THAT(lines[i], StartsWith(std::to_string(i + 1) + ",")) << "rows in order, none left out";
        EXPECT_EQ(lines[i].back(), '\r') << "whole rows";
    }
    EXPECT_EQ(r.err, "Tabelle abgebrochen: Signal SIGINT (Strg+C). Ausgegeben sind die Zeilen bis zur Zeile " +
                         std::to_string(lines.size()) + " der Entwurfstabelle (" + std::to_string(lines.size() - 1) +
                         " von 24 Entwürfen).\n");
}

// Reproducers 7, 8: "erg.txt" is the program's own. A link in its place is
// named and refused; a second run in a folder whose file another run writes
// is refused and leaves that file as it is.
TEST_F(HostileConditionsTest, ResultFileIsNeverALinkAndOneRunWritesItAtATime) {
    const std::filesystem::path out = Dir("o");
    WriteText("foreign.txt", "the user's own text\n");
    std::filesystem::create_symlink(dir_ / "foreign.txt", out / "erg.txt");
    const std::vector<std::string> table = {"run", "--mode", "table", "--n", "50", "--c", "1", "--N", "1000",
                                            "--nstuetz", "50", "--out", "o"};
    const ProcessResult linked = Execute(dir_, table);
    EXPECT_EQ(linked.status, 2);
    EXPECT_EQ(linked.err, "Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" + out.string() +
                              "\": eine symbolische Verknüpfung auf \"" + (dir_ / "foreign.txt").string() +
                              "\", keine gewöhnliche Datei\n");
    EXPECT_EQ(ReadBytes(dir_ / "foreign.txt"), "the user's own text\n");
    std::filesystem::remove(out / "erg.txt");
    std::filesystem::create_symlink(dir_ / "nowhere.txt", out / "erg.txt");
    EXPECT_EQ(Execute(dir_, table).status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nowhere.txt")) << "a dangling link created its target";
    std::filesystem::remove(out / "erg.txt");

    // A long search writes its trace; a table run a moment later is refused.
    ProcessResult second;
    std::string first_file_then;
    ProcessSpec first;
    first.args = {"run", "--plan", "double", "--print", "2", "--pbeta", "1", "--alpha", "0", "--out", "o"};
    first.limit = 60s;
    first.meanwhile = [&](pid_t pid) {
        if (SizeOf(out / "erg.txt") < 100000) return false;
        second = Execute(dir_, table);
        first_file_then = ReadBytes(out / "erg.txt");
        kill(pid, SIGTERM);
        return true;
    };
    const ProcessResult r = Execute(dir_, first);
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err, "Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" + out.string() +
                              "\": eine andere Rechnung schreibt gerade in diese Datei; in einem Ordner rechnet "
                              "immer nur eine\n");
    EXPECT_EQ(r.status, 143);
    const std::string final_text = ReadBytes(out / "erg.txt");
    EXPECT_EQ(final_text.substr(0, first_file_then.size()), first_file_then) << "the first run's lines untouched";
    EXPECT_EQ(final_text.find("OC-Funktion"), std::string::npos);
    EXPECT_EQ(final_text.find('\0'), std::string::npos);
    CompleteLines(final_text);
}

// Reproducer 9: a standard output that takes nothing is a run error.
TEST_F(HostileConditionsTest, FullStandardOutputIsARunError) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WriteText("designs.csv", "plan,N\nsingle,1000\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"run", "--N", "1000"}, {"run", "--json", "--N", "1000"}, {"table", "designs.csv"}}) {
        SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
        ProcessSpec spec;
        spec.args = args;
        spec.stdout_path = "/dev/full";
        const ProcessResult r = Execute(dir_, spec);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Fehler beim Schreiben der Standardausgabe: " + std::string(std::strerror(ENOSPC)) + "\n");
    }
}

// Reproducers 12 – 14: function tables end at p = 1 and at Endwert, Endwert
// must lie above 0, statuses as documented, values quoted and cut.
TEST_F(HostileConditionsTest, TablesEndAtOneAndValuesAreEchoedQuotedAndCut) {
    const std::vector<std::string> table = {"run", "--mode", "table", "--n", "50", "--c", "1", "--N", "100",
                                            "--nstuetz", "200"};
    std::vector<std::string> args = table;
    args.insert(args.end(), {"--endwert", "0.5"});
    ProcessResult r = Execute(dir_, args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = CompleteLines(ReadBytes(dir_ / "erg.txt"));
    ASSERT_EQ(lines.size(), 5u + 1u + 49u + 1u);
    EXPECT_THAT(lines[6 + 48], StartsWith("0.49000  ")) << "the last lot quality up to Endwert";
    for (std::size_t i = 6; i < 6 + 49; ++i) EXPECT_EQ(lines[i].find("-1.0"), std::string::npos) << lines[i];

    for (const char* endwert : {"0", "-0.5"}) {
        args = table;
        args.insert(args.end(), {"--endwert", endwert});
        r = Execute(dir_, args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("Eingabe Endwert p= \"") + endwert + "\": Wert muss größer als 0 sein\n");
    }
    // A missing folder is the same run error whether or not a file is needed.
    for (const char* mode : {"optimal", "table"}) {
        r = Execute(dir_, {"run", "--mode", mode, "--out", "missing/dir"});
        EXPECT_EQ(r.status, 2) << mode;
        EXPECT_EQ(r.err, "Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" +
                             (dir_ / "missing/dir").string() + "\": No such file or directory\n");
    }
    // A carriage return shows, and 120 000 characters are cut to 40.
    r = Execute(dir_, {"run", "--alpha", "0.3\r"});
    EXPECT_EQ(r.err, "Eingabe alpha= \"0.3\\r\": keine Zahl\n");
    r = Execute(dir_, {"run", "--alpha", std::string(120000, '9')});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Eingabe alpha= \"" + std::string(40, '9') + "…\": Zahl zu groß\n");
}

}  // namespace
}  // namespace stp::testing
