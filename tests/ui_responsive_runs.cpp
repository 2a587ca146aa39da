// Runs on the worker thread, seen through the real window on the offscreen
// platform: the window follows a long run with its progress bar, times and
// status bar, "Abbrechen", Escape and closing the window stop it and leave a
// closed file of whole lines, and a run through the window gives the same
// file and summary as the same run called directly.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/run_error.h"
#include "support/scripted_dialog.h"
#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/mainwindow.h"
#include "ui/ui_thread_dialog.h"

namespace stp::ui {
namespace {

using stp::testing::Answer;
using stp::testing::FixedClockRegional;
using stp::testing::ModalDriver;
using stp::testing::ScriptedDialog;
using stp::testing::TestRegional;

constexpr int kLongWait = 120000;  // ms; a bound against hanging, not a speed goal

// A double plan at a large lot with many rows: some 100 000 rows that take
// tens of microseconds each, far longer than any test waits.
struct LongRun {
    static void Script(ModalDriver& driver) {
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("10000000"))
            .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.5"))
            .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("100000"))
            .TypeDoublePlan("99", "99", "0", "3", "4");
    }
    static constexpr int kRows = 100001;
};

// Whether the process still holds a descriptor on `path`.
bool FileHeldOpen(const QString& path) {
    const std::filesystem::path target = std::filesystem::weakly_canonical(path.toStdString());
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link_ec;
        const std::filesystem::path link = std::filesystem::read_symlink(fd.path(), link_ec);
        if (!link_ec && link == target) return true;
    }
    return false;
}

// Every line ends with CR LF and nothing follows the last one.
bool WholeCrLfLines(const QByteArray& bytes) {
    if (!bytes.endsWith("\r\n")) return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) return false;
    }
    return true;
}

class ResponsiveRunTest : public stp::testing::MainWindowFixture {
protected:
    QProgressBar* Bar() const { return Control<QProgressBar>("ProgressBar1"); }
    QLabel* Elapsed() const { return Control<QLabel>("Label2"); }
    QLabel* Remaining() const { return Control<QLabel>("Label5"); }
    QString Status() const { return window_->statusBar()->currentMessage(); }

    // Starts the long run from the menu and returns once it computes.
    void StartLongRun() {
        ModalDriver driver;
        LongRun::Script(driver);
        Action("doppplan")->trigger();
        Action("MenuItem3")->trigger();
        ASSERT_TRUE(window_->Running());
        ASSERT_TRUE(QTest::qWaitFor([this] { return Bar()->value() > Bar()->minimum(); }, kLongWait))
            << "the progress bar never moved";
        driver.ExpectDone();
    }

    // The file of a run that was stopped while writing its table: closed,
    // whole CR LF lines, without the closing empty line, far from complete.
    void ExpectStoppedTableFile() {
        EXPECT_FALSE(FileHeldOpen(ResultPath()));
        const QByteArray file = ResultFileBytes();
        EXPECT_TRUE(file.contains("für N=10000000  n1= 99  n2= 99  c1= 0  c2= 3  c3=4\r\n"));
        EXPECT_TRUE(WholeCrLfLines(file)) << "last bytes: " << file.right(80).toStdString();
        EXPECT_FALSE(file.endsWith("\r\n\r\n")) << "a stopped run has no closing empty line";
        EXPECT_LT(file.count("\r\n"), LongRun::kRows) << "the run went on to its end";
    }

    // After a stopped run: the memo as for a cancelled run, the menus free.
    void ExpectStoppedRunOutcome() {
        EXPECT_EQ(Status(), QString::fromUtf8(kRunCancelledStatus));
        const QStringList lines = MemoLines();
        ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
        EXPECT_TRUE(IsDateTimeLine(lines[0])) << lines[0].toStdString();
        // The summary was reset, and the table's closing text is never set.
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
        EXPECT_EQ(lines[11], QString());
        EXPECT_LT(Bar()->value(), Bar()->maximum());
        for (const char* name : {"MenuItem1", "MenuItem2", "MenuItem3", "einfplan", "doppplan", "keinD", "wenigD",
                                 "vollD"})
            EXPECT_TRUE(Action(name)->isEnabled()) << name;
    }

    // A short table afterwards runs to its end.
    void ExpectFollowingRunWorks() {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("200"))
            .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.2"))
            .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("10"))
            .TypeDoublePlan("20", "20", "0", "1", "2");
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        const QStringList lines = MemoLines();
        ASSERT_EQ(lines.size(), 12);
        EXPECT_EQ(lines[1], QStringLiteral("Funktionsberechnung abgeschlossen. Ergebnis auf Datei."));
        EXPECT_EQ(Status(), QString::fromUtf8(kRunFinishedStatus));
        EXPECT_EQ(Bar()->value(), Bar()->maximum()) << "a finished run shows a full bar";
        EXPECT_TRUE(ResultFileBytes().endsWith("\r\n\r\n"));
        EXPECT_FALSE(FileHeldOpen(ResultPath()));
    }
};

TEST(DurationTextTest, HoursMinutesSecondsAndTenths) {
    struct Case {
        qint64 ms;
        bool tenths;
        const char* sep;
        const char* text;
    };
    for (const Case& c : {Case{0, true, ",", "0:00:00,0"}, Case{3250, true, ",", "0:00:03,2"},
                          Case{3299, true, ".", "0:00:03.2"}, Case{59999, true, ",", "0:00:59,9"},
                          Case{61000, true, ",", "0:01:01,0"}, Case{3599999, true, ",", "0:59:59,9"},
                          Case{3600000, true, ",", "1:00:00,0"}, Case{36061100, true, ",", "10:01:01,1"},
                          // Remaining times show whole seconds, rounded up.
                          Case{0, false, ",", "0:00:00"}, Case{1, false, ",", "0:00:01"},
                          Case{1000, false, ",", "0:00:01"}, Case{1001, false, ",", "0:00:02"},
                          Case{3599001, false, ",", "1:00:00"}, Case{-5, true, ",", "0:00:00,0"}})
        EXPECT_EQ(DurationText(c.ms, c.tenths, c.sep), QString::fromUtf8(c.text)) << c.ms << " " << c.tenths;
}

TEST_F(ResponsiveRunTest, LongRunShowsItsProgressAndStopsOnAbbrechen) {
    std::vector<int> bar_values;
    QObject::connect(Bar(), &QProgressBar::valueChanged, [&bar_values](int v) { bar_values.push_back(v); });
    StartLongRun();

    // While it computes, the commands and the radio items are disabled.
    for (const char* name : {"MenuItem1", "MenuItem2", "MenuItem3", "einfplan", "doppplan", "keinD", "wenigD",
                             "vollD"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Control<QPushButton>("Button1")->isEnabled());

    // The window goes on: bar and elapsed time move, the status bar names
    // the table, and a remaining time appears once the pace is known.
    const int bar_before = Bar()->value();
    const QString elapsed_before = Elapsed()->text();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Bar()->value() > bar_before && Elapsed()->text() != elapsed_before; }, kLongWait));
    static const QRegularExpression elapsed_form(QStringLiteral("^\\d+:[0-5]\\d:[0-5]\\d\\.\\d$"));
    EXPECT_TRUE(elapsed_form.match(Elapsed()->text()).hasMatch()) << Elapsed()->text().toStdString();
    EXPECT_GE(Elapsed()->width(), Elapsed()->fontMetrics().horizontalAdvance(Elapsed()->text()));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Funktionen: Doppelplan n1 = 99, n2 = 99, c1 = 0, c2 = 3, c3 = 4")))
        << Status().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Remaining()->text().isEmpty(); }, kLongWait));
    static const QRegularExpression remaining_form(QStringLiteral("^\\d+:[0-5]\\d:[0-5]\\d$"));
    EXPECT_TRUE(remaining_form.match(Remaining()->text()).hasMatch()) << Remaining()->text().toStdString();
    EXPECT_GE(Remaining()->width(), Remaining()->fontMetrics().horizontalAdvance(Remaining()->text()));

    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    WaitForRun(kLongWait);

    for (std::size_t i = 1; i < bar_values.size(); ++i)
        ASSERT_LE(bar_values[i - 1], bar_values[i]) << "the bar moved back at change " << i;
    EXPECT_TRUE(Remaining()->text().isEmpty());
    ExpectStoppedTableFile();
    ExpectStoppedRunOutcome();
    EXPECT_TRUE(Action("doppplan")->isChecked()) << "the menus keep their choice";
    ExpectFollowingRunWorks();
}

// Escape in the main window, where the user left the focus.
TEST_F(ResponsiveRunTest, EscapeStopsTheRun) {
    for (const char* target : {"Form1", "Memo1", "Button1"}) {
        SCOPED_TRACE(target);
        StartLongRun();
        QWidget* w = std::string(target) == "Form1" ? window_.get() : Control<QWidget>(target);
        QTest::keyClick(w, Qt::Key_Escape);
        WaitForRun(kLongWait);
        ExpectStoppedTableFile();
        ExpectStoppedRunOutcome();
    }
    ExpectFollowingRunWorks();
}

// Design points this close at a large lot make the single plan search walk
// for a long time.
TEST_F(ResponsiveRunTest, AbbrechenStopsASearch) {
    {
        ModalDriver driver;
        // The double search of a tight design on a large lot takes minutes
        // (the single search of it takes milliseconds).
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.001"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.0015"))
            .Confirm(QStringLiteral("Eingabe alpha="))
            .Confirm(QStringLiteral("Eingabe beta="))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("10000000"))
            .Confirm(QStringLiteral("Eingabe Faktor="));
        Action("doppplan")->trigger();
        Action("wenigD")->trigger();
        Action("MenuItem1")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Status().startsWith(QStringLiteral("Suche: c1 = ")); }, kLongWait))
            << Status().toStdString();
        driver.ExpectDone();
    }
    EXPECT_TRUE(window_->Running());
    EXPECT_TRUE(Remaining()->text().isEmpty()) << "a search gives no estimate";
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    WaitForRun(kLongWait);

    EXPECT_EQ(Status(), QString::fromUtf8(kRunCancelledStatus));
    EXPECT_FALSE(FileHeldOpen(ResultPath()));
    // The header, the existence test and the factor (written before the
    // search began), then only the search lines written before the cancel
    // arrived, however many, and no closing line.
    const QByteArray file = ResultFileBytes();
    EXPECT_TRUE(WholeCrLfLines(file));
    QList<QByteArray> lines = file.split('\n');
    ASSERT_GE(lines.size(), 8) << file.toStdString();
    EXPECT_TRUE(lines.takeLast().isEmpty());
    EXPECT_EQ(lines[0], "\r");
    EXPECT_EQ(lines[2], "******* Ergebnisse des Planentwurfes *******\r");
    EXPECT_TRUE(lines[3].startsWith("N= 10000000  palpha= 1.00000000000000E-003")) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "\r");
    EXPECT_TRUE(lines[5].startsWith("Existenztest erfolgreich Wkt.=")) << lines[5].toStdString();
    EXPECT_EQ(lines[6], "fak=1\r");
    static const QRegularExpression search_line(QStringLiteral(
        "^(c1=\\d+  c2=\\d+  c3=\\d+  n=\\d+(  L\\(palpha\\)= *[0-9.]+)?  L\\(pbeta\\)= *[0-9.]+(  m=\\d+)?|\\*\\*\\*\\*)\r$"));
    for (qsizetype i = 7; i < lines.size(); ++i)
        EXPECT_TRUE(search_line.match(QString::fromUtf8(lines[i])).hasMatch())
            << "line " << i + 1 << ": " << lines[i].toStdString();
    EXPECT_EQ(MemoLines().size(), 12);
    EXPECT_FALSE(Action("kennlinien")->isEnabled()) << "a stopped search has no plan";
}

// "erg.txt" as a named pipe that nobody reads: the run does not wait for a
// reader but ends at once with a message that names the file and says what
// it is; the window stays usable.
TEST_F(ResponsiveRunTest, NamedPipeAsResultFileEndsTheRunWithAMessage) {
    ASSERT_EQ(mkfifo(QFile::encodeName(ResultPath()).constData(), 0600), 0);
    {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("200"))
            .Message(QStringLiteral("Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"") +
                     QDir::currentPath() +
                     QStringLiteral("\": eine benannte Pipe (FIFO), keine gewöhnliche Datei"));
        Action("doppplan")->trigger();
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
    }
    EXPECT_EQ(Status(), QString::fromUtf8(kRunFailedStatus));
    EXPECT_FALSE(FileHeldOpen(ResultPath()));
    for (const char* name : {"MenuItem1", "MenuItem2", "MenuItem3", "einfplan", "doppplan", "keinD", "wenigD",
                             "vollD"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    ASSERT_TRUE(QFile::remove(ResultPath()));
    ExpectFollowingRunWorks();
}

// A search on a full disk, stopped with "Abbrechen" or by the write that
// fails first: the failure is shown, the file is closed and the next run
// works.
TEST_F(ResponsiveRunTest, FullDiskIsReportedWhenASearchIsStopped) {
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    // The device itself: a symbolic link in the place of "erg.txt" is refused.
    const std::filesystem::path result_path = window_->State().result_path;
    window_->State().result_path = "/dev/full";
    QString message;
    {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.001"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.0015"))
            .Confirm(QStringLiteral("Eingabe alpha="))
            .Confirm(QStringLiteral("Eingabe beta="))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("10000000"))
            .Confirm(QStringLiteral("Eingabe Faktor="))
            .Message();
        // The double search of this design takes minutes.
        Action("doppplan")->trigger();
        Action("wenigD")->trigger();
        Action("MenuItem1")->trigger();
        // The full buffer of trace lines may meet the full disk before the
        // click: the user learns it the same way then. (The stop before any
        // line reaches the disk is checked without a window, where the
        // cancel can come before the first checkpoint.)
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return Status().startsWith(QStringLiteral("Suche: c1 = ")) || !window_->Running(); },
            kLongWait))
            << Status().toStdString();
        if (window_->Running()) QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
        WaitForRun(kLongWait);
        driver.ExpectDone();
        ASSERT_EQ(driver.Messages().size(), 1u);
        message = driver.Messages().front();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Fehler beim Schreiben der Ergebnisdatei \"full\" im Ordner \"/dev\": ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << message.toStdString();
    EXPECT_EQ(Status(), QString::fromUtf8(kRunFailedStatus));
    EXPECT_FALSE(FileHeldOpen(QStringLiteral("/dev/full")));
    EXPECT_FALSE(Action("kennlinien")->isEnabled()) << "a stopped search has no plan";
    window_->State().result_path = result_path;
    Action("doppplan")->trigger();
    ExpectFollowingRunWorks();
}

// The AOQL of a double plan with large samples at a large lot takes long;
// the summary keeps the lines assigned before it.
TEST_F(ResponsiveRunTest, AbbrechenStopsAnAoqlAndTheSummaryKeepsWhatWasAssigned) {
    {
        ModalDriver driver;
        // Both samples together take 90 % of the lot: at the poorer lot
        // qualities the AOQL is computed, not enclosed, for a second or two.
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.001"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.0015"))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("1000000"))
            .TypeDoublePlan("450000", "450000", "40", "80", "120");
        Action("doppplan")->trigger();
        Action("MenuItem2")->trigger();
        const auto in_aoql = [this] { return Status().startsWith(QStringLiteral("Durchschlupf: n1 = 450000")); };
        ASSERT_TRUE(QTest::qWaitFor(in_aoql, kLongWait)) << Status().toStdString();
        driver.ExpectDone();
    }
    EXPECT_TRUE(window_->Running());
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    WaitForRun(kLongWait);

    EXPECT_EQ(Status(), QString::fromUtf8(kRunCancelledStatus));
    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("N= 1000000 palpha=0.001 pbeta="))) << lines[1].toStdString();
    EXPECT_EQ(lines[2], QStringLiteral("n1= 450000 n2= 450000 c1= 40 c2= 80 c3= 120"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("L(palpha)= "))) << lines[3].toStdString();
    for (int i = 4; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
    EXPECT_FALSE(Action("kennlinien")->isEnabled()) << "a stopped run has no plan";
    EXPECT_FALSE(ResultFileExists()) << "individual values never write the file";
}

TEST_F(ResponsiveRunTest, ClosingTheWindowStopsTheRunAndClosesTheFile) {
    StartLongRun();
    EXPECT_TRUE(window_->close());
    // The close has waited for the worker.
    EXPECT_FALSE(window_->Running());
    EXPECT_FALSE(window_->isVisible());
    ExpectStoppedTableFile();
    window_.reset();
}

TEST_F(ResponsiveRunTest, DestroyingTheWindowDuringARunWaitsForTheWorker) {
    StartLongRun();
    window_.reset();
    ExpectStoppedTableFile();
}

TEST_F(ResponsiveRunTest, ClosingTheWindowWhileAPromptIsOpenEndsTheRun) {
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100"))
        .Prompt(QStringLiteral("Eingabe Endwert p="), [this](QWidget*) { window_->close(); });
    Action("MenuItem3")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window_->isVisible(); }, kLongWait));
    EXPECT_FALSE(window_->Running());
    driver.ExpectDone();
    // The prompt went with the window, and no other dialog opened.
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kLongWait));
    QTest::qWait(50);
    EXPECT_EQ(driver.Seen().size(), 2u);
    // Cancelled at its first own prompt: the header only, and closed.
    EXPECT_FALSE(FileHeldOpen(ResultPath()));
    EXPECT_EQ(ResultFileBytes().count("\r\n"), 5);
}

// --- The same run through the window and called directly -----------------

struct SameRunCase {
    const char* name;
    const char* kind_item;
    const char* level_item;
    PlanKind kind;
    PrintLevel level;
    CalcMode mode;
    std::vector<std::string> answers;
};

void PrintTo(const SameRunCase& c, std::ostream* os) { *os << c.name; }

class SameRunThroughWindow : public stp::testing::MainWindowFixture,
                             public ::testing::WithParamInterface<SameRunCase> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        OpenWindow(FixedClockRegional());
    }
};

TEST_P(SameRunThroughWindow, GivesTheSameFileSummaryAndDialogs) {
    const SameRunCase& c = GetParam();

    QTemporaryDir direct_dir;
    ASSERT_TRUE(direct_dir.isValid());
    RunState direct;
    direct.regional = FixedClockRegional();
    direct.result_path = direct_dir.filePath(QStringLiteral("erg.txt")).toStdString();
    // The same texts typed: as numbers for the direct run, as text in the window.
    std::vector<Answer> typed;
    for (const std::string& a : c.answers) typed.push_back(Answer::Of(std::stod(a)));
    ScriptedDialog answers(typed);
    const RunOutcome outcome = CalculationRun(direct, answers, c.kind, c.level, c.mode);
    EXPECT_TRUE(answers.ScriptExhausted());

    ModalDriver driver;
    std::size_t next_answer = 0;
    for (const ScriptedDialog::Event& e : answers.events) {
        if (e.message) {
            driver.Message(QString::fromStdString(e.text));
        } else {
            ASSERT_LT(next_answer, c.answers.size());
            driver.Type(QString::fromStdString(e.text), QString::fromStdString(c.answers[next_answer++]));
        }
    }
    Action(c.kind_item)->trigger();
    Action(c.level_item)->trigger();
    RunFromMenu(c.mode == CalcMode::OptimalPlan ? "MenuItem1" : c.mode == CalcMode::IndividualValues ? "MenuItem2" : "MenuItem3");
    driver.ExpectDone();

    // The dialogs in the same order with the same texts, all over the window.
    ASSERT_EQ(driver.Seen().size(), answers.events.size());
    for (std::size_t i = 0; i < answers.events.size(); ++i) {
        const auto& seen = driver.Seen()[i];
        EXPECT_EQ(seen.is_message, answers.events[i].message) << i;
        EXPECT_EQ((seen.is_message ? seen.text : seen.title).toStdString(), answers.events[i].text) << i;
        EXPECT_EQ(seen.parent, window_.get()) << i;
    }

    QFile direct_file(direct_dir.filePath(QStringLiteral("erg.txt")));
    EXPECT_EQ(ResultFileExists(), direct_file.exists());
    if (direct_file.open(QIODevice::ReadOnly)) {
        const QByteArray expected = direct_file.readAll();
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_TRUE(ResultFileBytes() == expected) << "the window's erg.txt differs from the direct run's";
    }

    QStringList expected_memo{QString::fromStdString(DateTimeText(direct.regional))};
    for (const std::string& line : CopySummaryLines(direct.summary)) expected_memo << QString::fromStdString(line);
    expected_memo << QString();
    EXPECT_EQ(MemoLines(), expected_memo);
    // A run that refused a value says so, with the message it showed.
    const QString status = outcome.end == RunEnd::Refused
                               ? QString::fromUtf8(kRunRefusedStatus) + QString::fromStdString(outcome.reason)
                               : QString::fromUtf8(kRunFinishedStatus);
    EXPECT_EQ(window_->statusBar()->currentMessage(), status);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SameRunThroughWindow,
    ::testing::Values(
        SameRunCase{"OptimalSingleBrief", "einfplan", "wenigD", PlanKind::Single, PrintLevel::Brief, CalcMode::OptimalPlan,
                    {"0.01", "0.04", "0.05", "0.1", "4000"}},
        SameRunCase{"OptimalDoubleFull", "doppplan", "vollD", PlanKind::Double, PrintLevel::Full, CalcMode::OptimalPlan,
                    {"0.01", "0.04", "0.05", "0.1", "4000", "1"}},
        SameRunCase{"OptimalDoubleBriefFactorTwo", "doppplan", "wenigD", PlanKind::Double, PrintLevel::Brief, CalcMode::OptimalPlan,
                    {"0.02", "0.08", "0.05", "0.1", "2000", "2"}},
        SameRunCase{"IndividualSingle", "einfplan", "keinD", PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues,
                    {"0.01", "0.04", "500", "50", "1"}},
        SameRunCase{"IndividualDouble", "doppplan", "vollD", PlanKind::Double, PrintLevel::Full, CalcMode::IndividualValues,
                    {"0.01", "0.04", "4000", "99", "99", "0", "3", "4"}},
        SameRunCase{"FunctionsSingle", "einfplan", "keinD", PlanKind::Single, PrintLevel::None, CalcMode::FunctionTables,
                    {"1000", "0.3", "50", "80", "2"}},
        SameRunCase{"FunctionsDouble", "doppplan", "wenigD", PlanKind::Double, PrintLevel::Brief, CalcMode::FunctionTables,
                    {"4000", "0.5", "40", "99", "99", "0", "3", "4"}},
        // A message box of the run, shown over the window in its place.
        SameRunCase{"RefusedDesignPoints", "einfplan", "keinD", PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues,
                    {"0.05", "0.04"}},
        SameRunCase{"WrongSinglePlan", "einfplan", "keinD", PlanKind::Single, PrintLevel::None, CalcMode::IndividualValues,
                    {"0.01", "0.04", "100", "5", "5"}}),
    [](const ::testing::TestParamInfo<SameRunCase>& info) { return std::string(info.param.name); });

// --- The dialog that hands a worker's calls to the user-interface thread --

// Answers on the thread it was made on and notes which thread that was.
class ThreadNotingDialog final : public UserDialog {
public:
    bool PromptReal(const std::string& text, double& value, double, double) override {
        Note(text);
        if (text == "fail") throw RunError("Konvertierungsfehler");
        value = value * 2;
        return text != "cancel";
    }
    bool PromptInteger(const std::string& text, std::int32_t& value, std::int32_t, std::int32_t) override {
        Note(text);
        value = value + 1;
        return true;
    }
    void ShowMessage(const std::string& text) override { Note("message " + text); }

    std::vector<std::string> calls;
    bool all_on_ui_thread = true;

private:
    void Note(const std::string& text) {
        calls.push_back(text);
        if (std::this_thread::get_id() != ui_thread_) all_on_ui_thread = false;
    }
    std::thread::id ui_thread_ = std::this_thread::get_id();
};

TEST(UiThreadDialogTest, WorkerCallsRunOnTheUiThreadInOrder) {
    QObject context;
    ThreadNotingDialog inner;
    std::vector<bool> hook;
    UiThreadDialog forwarder(&context, inner, [&hook](bool open) { hook.push_back(open); });

    double real = 1.5;
    std::int32_t integer = 7;
    bool real_ok = false, integer_ok = false, cancelled_ok = true;
    std::string error;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        real_ok = forwarder.PromptReal("a", real, 0, 0);
        integer_ok = forwarder.PromptInteger("b", integer, 0, 0);
        forwarder.ShowMessage("c");
        double untouched = 3.0;
        cancelled_ok = forwarder.PromptReal("cancel", untouched, 0, 0);
        try {
            double v = 0;
            forwarder.PromptReal("fail", v, 0, 0);
        } catch (const RunError& e) {
            error = e.what();
        }
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, kLongWait));
    worker.join();

    EXPECT_EQ(inner.calls, (std::vector<std::string>{"a", "b", "message c", "cancel", "fail"}));
    EXPECT_TRUE(inner.all_on_ui_thread);
    EXPECT_TRUE(real_ok);
    EXPECT_EQ(real, 3.0);
    EXPECT_TRUE(integer_ok);
    EXPECT_EQ(integer, 8);
    EXPECT_FALSE(cancelled_ok);
    EXPECT_TRUE(forwarder.AnyPromptCancelled());
    EXPECT_EQ(error, "Konvertierungsfehler") << "an error of the dialog reaches the worker";
    EXPECT_EQ(hook, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
}

TEST(UiThreadDialogTest, AbandonReleasesAWaitingWorkerAndOpensNothing) {
    QObject context;
    ThreadNotingDialog inner;
    UiThreadDialog forwarder(&context, inner);

    double value = 1.0;
    std::int32_t later = 5;
    bool first_ok = true, second_ok = true;
    std::thread worker([&] {
        first_ok = forwarder.PromptReal("a", value, 0, 0);
        forwarder.ShowMessage("b");
        second_ok = forwarder.PromptInteger("c", later, 0, 0);
    });
    // This thread does not serve its events, as a window that waits for its
    // worker while closing: the worker must not stay blocked. Abandon comes
    // once the worker waits for its first prompt, so it is that wait that
    // Abandon has to release.
    QElapsedTimer waited;
    waited.start();
    while (!forwarder.WorkerWaiting()) {
        if (waited.elapsed() > kLongWait) {
            ADD_FAILURE() << "the worker never handed its prompt over";
            break;
        }
        std::this_thread::yield();
    }
    forwarder.Abandon();
    worker.join();
    QTest::qWait(50);  // a call still queued must not open a dialog now

    EXPECT_FALSE(first_ok);
    EXPECT_FALSE(second_ok);
    EXPECT_EQ(value, 1.0);
    EXPECT_EQ(later, 5);
    EXPECT_TRUE(inner.calls.empty());
    EXPECT_TRUE(forwarder.AnyPromptCancelled());
}

}  // namespace
}  // namespace stp::ui
