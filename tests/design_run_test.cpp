// The frame of a calculation run: defaults, the run's own prompts, the
// summary reset and the result file with its header, through scripted answers.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gmock/gmock.h>

#include <functional>

#include "design/run_error.h"
#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string kHeader =
    "\r\n"
    "2026-12-16 14:05:09\r\n"
    "******* Ergebnisse des Planentwurfes *******\r\n"
    "N= 4000  palpha= 1.00000000000000E-002  pbeta= 4.00000000000000E-002  alpha= 5.00000000000000E-002"
    "  beta= 1.00000000000000E-001\r\n"
    "\r\n";

class CalculationRunTest : public RunFixture {};

TEST_F(CalculationRunTest, FunctionsCancelledAtFirstOwnPromptLeavesExactlyTheHeader) {
    auto dialog = Run(PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Cancel()});
    EXPECT_THAT(dialog.PromptTexts(), ElementsAre("Eingabe N=", "Eingabe Endwert p="));
    EXPECT_EQ(FileText(), kHeader);  // CR LF lines, UTF-8, no byte-order mark, no closing line
    // The summary was reset, and the cancelled table sets no text.
    EXPECT_THAT(Summary(), ElementsAre(" ", " ", " ", " ", " ", " ", " "));
}

TEST_F(CalculationRunTest, PromptsOfEachModeInOrderWithRanges) {
    auto opt = Run(PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Cancel()});
    EXPECT_THAT(opt.PromptTexts(), ElementsAre("Eingabe palpha=", "Eingabe pbeta=", "Eingabe alpha=", "Eingabe beta=",
                                               "Eingabe N=", "Eingabe Faktor="));
    EXPECT_EQ(opt.prompts[0].upper, 1.0);
    EXPECT_EQ(opt.prompts[2].upper, 0.2);
    EXPECT_EQ(opt.prompts[4].lower, opt.prompts[4].upper);  // N without a range
    EXPECT_EQ(opt.prompts[5].lower, 1.0);
    EXPECT_EQ(opt.prompts[5].upper, 10.0);
    EXPECT_EQ(opt.prompts[5].shown, "1");

    auto values = Run(PlanKind::Single, PrintLevel::Full, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Cancel()});
    EXPECT_THAT(values.PromptTexts(), ElementsAre("Eingabe palpha=", "Eingabe pbeta=", "Eingabe N=", "Eingabe n="));
}

TEST_F(CalculationRunTest, FirstRunDefaultsAreStoredOnceEvenWhenCancelled) {
    auto first = Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {Cancel()});
    EXPECT_EQ(first.prompts[0].shown, "0.01");
    // The cancelled first run shows an empty summary (no reset happened).
    EXPECT_THAT(Summary(), ElementsAre("", "", "", "", "", "", ""));

    auto second = Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {V(0.02), Ok(), Ok(), Ok(), Cancel()});
    std::vector<std::string> shown;
    for (const auto& p : second.prompts) shown.push_back(p.shown);
    EXPECT_THAT(shown, ElementsAre("0.01", "0.04", "0.05", "0.1", "4000"));

    // Confirmed values stay although the run was cancelled, and the defaults
    // are not stored a second time.
    auto third = Run(PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Cancel()});
    EXPECT_EQ(state.params.palpha, 0.02);
    EXPECT_EQ(state.params.nstuetz, 200);
}

TEST_F(CalculationRunTest, RefusedDesignPointsAndLotSizesChangeNothing) {
    struct Case {
        const char* name;
        CalcMode mode;
        std::vector<Answer> answers;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"palpha = pbeta", CalcMode::OptimalPlan, {V(0.04), V(0.04)}, "Parameter palpha und/oder pbeta falsch!"},
        {"palpha > pbeta", CalcMode::IndividualValues, {V(0.05), V(0.04)}, "Parameter palpha und/oder pbeta falsch!"},
        {"N = 0", CalcMode::FunctionTables, {V(0)}, "Parameter N falsch!"},
        {"N negative", CalcMode::IndividualValues, {V(0.01), V(0.04), V(-2)}, "Parameter N falsch!"},
        {"cancel at beta", CalcMode::OptimalPlan, {V(0.01), V(0.04), Ok(), Cancel()}, nullptr},
        {"cancel at N", CalcMode::FunctionTables, {Cancel()}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("old");
        state.summary.Set(1, "previous");
        state.work.SizeFor(10);
        auto dialog = Run(PlanKind::Single, PrintLevel::Full, c.mode, c.answers);
        if (c.message) {
            EXPECT_THAT(dialog.messages, ElementsAre(c.message));
        } else {
            EXPECT_TRUE(dialog.messages.empty());
        }
        EXPECT_EQ(FileText(), "old");
        EXPECT_EQ(state.summary.Get(1), "previous");
        EXPECT_EQ(state.work.primary.Size(), 11);
        state.params.palpha = 0.01;
        state.params.pbeta = 0.04;
        state.params.N = 4000;
    }
    // Entered values stay stored after the message.
    Run(PlanKind::Single, PrintLevel::None, CalcMode::OptimalPlan, {V(0.04), V(0.04)});
    EXPECT_EQ(state.params.palpha, 0.04);
}

TEST_F(CalculationRunTest, ModeAndPrintLevelDecideWhetherTheFileIsWritten) {
    struct Case {
        PlanKind kind;
        PrintLevel level;
        CalcMode mode;
        std::vector<Answer> answers;
        bool written;
    };
    // Each run is cancelled at the calculation's first own prompt, after the
    // point where the file is created.
    const std::vector<Case> cases = {
        {PlanKind::Double, PrintLevel::None, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Cancel()}, false},
        {PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Cancel()}, true},
        {PlanKind::Double, PrintLevel::Full, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok(), Cancel()}, true},
        {PlanKind::Single, PrintLevel::Full, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Cancel()}, false},
        {PlanKind::Double, PrintLevel::Brief, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Cancel()}, false},
        {PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Cancel()}, true},
        {PlanKind::Double, PrintLevel::Brief, CalcMode::FunctionTables, {Ok(), Cancel()}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " level " << static_cast<int>(c.level)
                                          << " mode " << static_cast<int>(c.mode));
        WriteFile("old");
        Run(c.kind, c.level, c.mode, c.answers);
        EXPECT_EQ(FileText(), c.written ? kHeader : "old");
    }
}

TEST_F(CalculationRunTest, LotSizeWithoutRoomForItsTablesEndsTheRunBeforeAnyReset) {
    state.summary.Set(2, "kept");
    ScriptedDialog dialog({V(2147483647)});
    try {
        CalculationRun(state, dialog, PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables);
        FAIL() << "expected an error";
    } catch (const RunError& e) {
        EXPECT_THAT(e.what(), HasSubstr("2147483647"));
    }
    EXPECT_FALSE(FileExists());
    EXPECT_EQ(state.summary.Get(2), "kept");
}

TEST_F(CalculationRunTest, ResultFileThatCannotBeCreatedGivesAMessageNamingIt) {
    std::filesystem::create_directory(state.result_path);  // "erg.txt" is a directory
    ScriptedDialog dialog({Ok(), Ok()});
    try {
        CalculationRun(state, dialog, PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables);
        FAIL() << "expected an error";
    } catch (const RunError& e) {
        EXPECT_THAT(e.what(), HasSubstr("erg.txt"));
        EXPECT_THAT(e.what(), HasSubstr("nicht angelegt"));
        EXPECT_THAT(e.what(), HasSubstr("\"erg.txt\" im Ordner \"" + dir_.string() + "\""));
    }
    // The next run tries again and succeeds once the obstacle is gone.
    std::filesystem::remove(state.result_path);
    Run(PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables, {Ok(), Cancel()});
    EXPECT_EQ(FileText(), kHeader);
}

TEST_F(CalculationRunTest, WriteFailureOnAFullDiskIsReportedAndTheFileClosed) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    state.result_path = "/dev/full";
    ScriptedDialog dialog({Ok(), V(0.5), V(200), V(20), V(1)});
    try {
        CalculationRun(state, dialog, PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables);
        FAIL() << "expected an error";
    } catch (const RunError& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"full\" im Ordner \"/dev\""));
    }
    EXPECT_EQ(OpenHandles(), 0);
}

TEST_F(CalculationRunTest, ResultFileNamedWithoutAFolderIsReportedWithTheWorkingFolder) {
    // As the program names it: "erg.txt" in whatever folder it works in.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    state.result_path = "erg.txt";
    std::filesystem::create_directory(dir_ / "erg.txt");
    ScriptedDialog dialog({Ok(), Ok()});
    std::string message;
    try {
        CalculationRun(state, dialog, PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables);
    } catch (const RunError& e) {
        message = e.what();
    }
    std::filesystem::current_path(previous);
    EXPECT_THAT(message, HasSubstr("Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" +
                                   dir_.string() + "\": "));
    EXPECT_FALSE(state.result_written);
}

TEST_F(CalculationRunTest, RunTellsWhetherItCreatedTheResultFile) {
    Run(PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables, {Ok(), Cancel()});
    EXPECT_TRUE(state.result_written);
    // Individual values never write the file, though it is there from before.
    Run(PlanKind::Single, PrintLevel::Full, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), Cancel()});
    EXPECT_TRUE(FileExists());
    EXPECT_FALSE(state.result_written);
}

// Runs whose result file fails: the text of the error that ended them ("" when
// none did) and the messages shown before.
class ResultFileRunTest : public RunFixture {
protected:
    struct Ending {
        std::string error;
        std::vector<std::string> messages;
    };
    Ending EndOf(PlanKind kind, PrintLevel level, CalcMode mode, std::vector<Answer> answers,
                 bool cancel = false) {
        RunControl control;
        if (cancel) control.RequestCancel();
        state.work.control = &control;
        ScriptedDialog dialog(std::move(answers));
        std::string error;
        try {
            CalculationRun(state, dialog, kind, level, mode);
        } catch (const RunError& e) {
            error = e.what();
        }
        state.work.control = nullptr;
        EXPECT_TRUE(dialog.ScriptExhausted());
        return {error, dialog.messages};
    }
    std::string ErrorOf(PlanKind kind, PrintLevel level, CalcMode mode, std::vector<Answer> answers) {
        return EndOf(kind, level, mode, std::move(answers)).error;
    }
    std::string Path() const { return state.result_path.string(); }
    // How the messages name the result file.
    std::string Named() const { return "\"erg.txt\" im Ordner \"" + dir_.string() + "\""; }
};

// A named pipe or a socket as "erg.txt" is refused at once, with a message
// that names the file and says what it is; the run never waits for a reader.
TEST_F(ResultFileRunTest, ResultPathThatIsNoFileOnDiskIsRefusedWithoutWaiting) {
    const std::string not_a_file = "Die Ergebnisdatei kann nicht angelegt werden: ";
    for (const bool with_reader : {false, true}) {
        SCOPED_TRACE(with_reader ? "pipe with a reader" : "pipe without a reader");
        ASSERT_EQ(mkfifo(state.result_path.c_str(), 0600), 0);
        const int reader = with_reader ? open(state.result_path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (with_reader) {
            ASSERT_GE(reader, 0);
        }
        EXPECT_EQ(ErrorOf(PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables, {Ok()}),
                  not_a_file + Named() + ": eine benannte Pipe (FIFO), keine gewöhnliche Datei");
        if (with_reader) {
            char byte = 0;
            EXPECT_LE(read(reader, &byte, 1), 0) << "something was written into the pipe";
            close(reader);
        }
        EXPECT_EQ(OpenHandles(), 0);
        std::filesystem::remove(state.result_path);
    }
    {
        SCOPED_TRACE("socket");
        const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(sock, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(Path().size(), sizeof(address.sun_path));
        std::strcpy(address.sun_path, Path().c_str());
        ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(ErrorOf(PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok()}),
                  not_a_file + Named() + ": ein Socket, keine gewöhnliche Datei");
        close(sock);
        std::filesystem::remove(state.result_path);
    }
    // The next run creates the file as usual.
    Run(PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables, {Ok(), Cancel()});
    EXPECT_EQ(FileText(), kHeader);
}

// A character device takes the results like a file: nothing is refused.
TEST_F(ResultFileRunTest, NullDeviceTakesTheResults) {
    // /dev/zero, which takes every byte like /dev/null but, unlike it, is
    // not open already as a standard stream of the test
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    state.result_path = "/dev/zero";
    auto dialog = Run(PlanKind::Single, PrintLevel::Full, CalcMode::FunctionTables, {Ok(), V(0.2), V(4), V(50), V(1)});
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(state.summary.Get(1), "Funktionsberechnung abgeschlossen. Ergebnis auf Datei.");
}

// Lines that wait in the buffer when a run ends early reach the disk only as
// the file is closed; on a full disk that close fails, and the user learns
// it however the run ended.
TEST_F(ResultFileRunTest, FullDiskIsReportedAlsoWhenTheRunEndsEarly) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    state.result_path = "/dev/full";
    struct Case {
        const char* name;
        PlanKind kind;
        PrintLevel level;
        CalcMode mode;
        std::vector<Answer> answers;
        bool cancel;  // "Abbrechen" before the first checkpoint
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"cancelled at Endwert", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Cancel()}, false, {}},
        {"cancelled at c3", PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables,
         {Ok(), Ok(), Ok(), V(20), V(20), V(0), V(1), Cancel()}, false, {}},
        {"Abbrechen in a table", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), Ok(), V(50), V(1)}, true, {}},
        {"Abbrechen in a search", PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), Ok()}, true, {}},
        {"nstuetz refused", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), V(0)}, false,
         {"Parameter nstuetz falsch!"}},
        {"plan refused", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables, {Ok(), Ok(), V(10), V(5000), V(1)}, false,
         {"++++ falsche Eingabe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ending end = EndOf(c.kind, c.level, c.mode, c.answers, c.cancel);
        EXPECT_EQ(end.error, "Fehler beim Schreiben der Ergebnisdatei \"full\" im Ordner \"/dev\": " +
                                 std::string(std::strerror(ENOSPC)));
        EXPECT_EQ(end.messages, c.messages);
        EXPECT_EQ(OpenHandles(), 0);
    }
}

TEST_F(CalculationRunTest, MenuPrintLevelIsRaisedForFunctionsOnly) {
    Run(PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables, {Ok(), V(0.2), V(4), V(20), V(20), V(0), V(1), V(2)});
    const auto body = BodyLines();
    ASSERT_GE(body.size(), 2u);
    EXPECT_EQ(body.back(), "");  // the closing empty line of a finished run
    EXPECT_EQ(state.summary.Get(1), "Funktionsberechnung abgeschlossen. Ergebnis auf Datei.");
}

TEST(SummaryLinesTest, LongLinesAreCutAt255BytesWithoutSplittingACharacter) {
    SummaryLines s;
    s.Set(1, std::string(254, 'a') + "ü" + "z");  // "ü" is two bytes and would straddle the limit
    EXPECT_EQ(s.Get(1), std::string(254, 'a'));
    s.Set(2, std::string(253, 'a') + "ü" + "z");
    EXPECT_EQ(s.Get(2), std::string(253, 'a') + "ü");
    s.Set(3, std::string(300, 'x'));
    EXPECT_EQ(s.Get(3).size(), 255u);
    const auto copy = CopySummaryLines(s);
    EXPECT_EQ(copy[7], " ");
    EXPECT_EQ(copy[9], " ");
}

}  // namespace
TEST_F(CalculationRunTest, OutcomeTellsFinishedCancelledAndRefusedRunsApart) {
    struct Case {
        const char* what;
        PlanKind kind;
        CalcMode mode;
        std::vector<Answer> answers;
        RunEnd end;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"finished", PlanKind::Single, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(196), V(4)}, RunEnd::Finished, ""},
        {"cancelled prompt", PlanKind::Single, CalcMode::OptimalPlan, {Ok(), Cancel()}, RunEnd::Cancelled, ""},
        {"design points", PlanKind::Double, CalcMode::OptimalPlan, {V(0.04), V(0.01)}, RunEnd::Refused,
         "Parameter palpha und/oder pbeta falsch!"},
        {"lot size", PlanKind::Single, CalcMode::FunctionTables, {V(0)}, RunEnd::Refused, "Parameter N falsch!"},
        {"single plan", PlanKind::Single, CalcMode::IndividualValues, {Ok(), Ok(), Ok(), V(5), V(5)}, RunEnd::Refused,
         "++++ falsche Eingabe"},
        {"double plan", PlanKind::Double, CalcMode::IndividualValues,
         {Ok(), Ok(), Ok(), V(10), V(10), V(3), V(2), V(4)}, RunEnd::Refused, "++++ falsche Eingabe"},
        {"nstuetz", PlanKind::Single, CalcMode::FunctionTables, {Ok(), Ok(), V(0)}, RunEnd::Refused,
         "Parameter nstuetz falsch!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.params = DesignParameters{};  // the first-run defaults again
        const auto dialog = Run(c.kind, PrintLevel::None, c.mode, c.answers);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.reason, c.reason);
        // a refusal is the message the user saw, and the only one
        if (c.end == RunEnd::Refused) {
            EXPECT_EQ(dialog.messages, std::vector<std::string>{c.reason});
        }
    }
}

TEST_F(CalculationRunTest, RunErrorsSayWhetherTheyConcernEnteredValues) {
    struct Case {
        const char* what;
        PlanKind kind;
        CalcMode mode;
        std::vector<Answer> answers;
        const char* text;
        bool refused_input;
    };
    const std::vector<Case> cases = {
        {"lot too large", PlanKind::Single, CalcMode::OptimalPlan, {Ok(), Ok(), Ok(), Ok(), V(2147483647)},
         "Bereichsfehler: N = 2147483647 ist zu groß, die Arbeitstabellen brauchen N + 1 Einträge.", true},
        {"count beyond the lot", PlanKind::Single, CalcMode::FunctionTables, {V(10), Ok(), Ok(), V(5), V(12)},
         "Bereichsfehler: c = 12 größer als N = 10", true},
        {"acceptance number of the whole lot", PlanKind::Single, CalcMode::FunctionTables,
         {V(10), Ok(), Ok(), V(5), V(10)}, "Division by zero", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.params = DesignParameters{};
        ScriptedDialog dialog(c.answers);
        try {
            CalculationRun(state, dialog, c.kind, PrintLevel::None, c.mode);
            ADD_FAILURE() << "no error";
        } catch (const RunError& e) {
            EXPECT_STREQ(e.what(), c.text);
            EXPECT_EQ(e.RefusedInput(), c.refused_input);
        }
    }
}

TEST(StatsErrorTextTest, TextsOfTheNumericalCoreErrorsAsTheRunShowsThem) {
    struct Case {
        std::function<void()> raise;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[] { throw RangeError::TableIndex(11, 10); }, "Bereichsfehler: Index 11 außerhalb der Tabelle 0 … 10"},
        {[] { throw RangeError::TableSize(-3); }, "Bereichsfehler: negative Tabellengröße -3"},
        {[] { throw RangeError::DefectCount(3.0e9L); },
         "Bereichsfehler: N·p = 3000000000 passt nicht in eine 32-Bit-Zahl"},
        {[] { throw OverflowError(2147483647, '+', 1); }, "Arithmetic overflow"},
        {[] { throw DivisionByZeroError("N - n1"); }, "Division by zero"},
    };
    for (const Case& c : cases) {
        try {
            TranslatingStatsErrors(c.raise);
            ADD_FAILURE() << "not raised: " << c.text;
        } catch (const RunError& e) {
            EXPECT_EQ(e.what(), c.text);
            EXPECT_FALSE(e.RefusedInput());
        }
    }
    // The measures' own error reaches the run's text unchanged.
    Workspace ws;
    ws.SizeFor(10);
    try {
        ws.primary.Set(11, 1.0);
        ADD_FAILURE() << "no error";
    } catch (const StatsError& e) {
        EXPECT_EQ(StatsErrorText(e), "Bereichsfehler: Index 11 außerhalb der Tabelle 0 … 10");
    }
}

}  // namespace stp::testing
