// The result file gathers lines in blocks: every way a run ends must leave
// exactly the lines written, in order; a terminal shows each line as it
// ends; a write that fails at a block ends the run at once.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/result_file.h"
#include "design/run_error.h"

namespace stp {
namespace {

class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("stp_result_file_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = dir_ / "erg.txt";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string FileText() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_, path_;
};

// How a sequence of writes is made: WriteLine, or Write and EndLine.
struct Piece {
    std::string text;
    enum Kind { kLine, kText, kEnd } kind;
};

std::vector<Piece> Pieces(const char* pattern) {
    std::vector<Piece> out;
    const std::string p = pattern;
    if (p == "few lines") {
        out = {{"******* Ergebnisse *******", Piece::kLine}, {"c=3  n=", Piece::kText}, {"125", Piece::kText},
               {"", Piece::kEnd}, {"", Piece::kLine}};
    } else if (p == "lines across several blocks") {
        for (int i = 0; i < 20000; ++i)
            out.push_back({"c1=" + std::to_string(i) + "  c2=9  c3=12  n=771  L(pbeta)=  0.097951",
                           i % 3 == 0 ? Piece::kText : Piece::kLine});
        out.push_back({"", Piece::kEnd});
    } else if (p == "one text larger than a block") {
        out = {{"vorher", Piece::kLine}, {std::string(200000, 'x'), Piece::kText}, {"", Piece::kEnd},
               {"nachher", Piece::kLine}};
    }
    return out;
}

std::string Expected(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& p : pieces) {
        text += p.text;
        if (p.kind != Piece::kText) text += "\r\n";
    }
    return text;
}

void Apply(ResultFile& file, const std::vector<Piece>& pieces) {
    for (const Piece& p : pieces) {
        switch (p.kind) {
            case Piece::kLine:
                file.WriteLine(p.text);
                break;
            case Piece::kText:
                file.Write(p.text);
                break;
            case Piece::kEnd:
                file.EndLine();
                break;
        }
    }
}

// Closed by the run, or left to the destructor by a run that ends with an
// error of its own: the file holds every byte written, in order.
TEST_F(ResultFileTest, HoldsEveryLineWrittenHoweverItIsClosed) {
    for (const char* pattern : {"few lines", "lines across several blocks", "one text larger than a block"}) {
        for (const bool closed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << pattern << (closed ? ", closed" : ", left to the destructor"));
            const std::vector<Piece> pieces = Pieces(pattern);
            {
                ResultFile file;
                file.Create(path_);
                Apply(file, pieces);
                if (closed) file.Close();
            }
            EXPECT_EQ(FileText(), Expected(pieces));
        }
    }
}

// A terminal as the result file shows each line as soon as it ends, not
// when a block is full.
TEST_F(ResultFileTest, TerminalShowsEachLineAsItEnds) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo terminal";
    // reads that find nothing return at once: a line that never comes fails, it does not hang
    ASSERT_EQ(::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK), 0);
    const char* slave_name = ::ptsname(master);
    ASSERT_NE(slave_name, nullptr);
    // the line ends as written: no CR LF translation on the way
    const int slave = ::open(slave_name, O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    {
        ResultFile file;
        file.Create(slave_name);
        for (const char* line : {"erste Zeile", "zweite Zeile"}) {
            SCOPED_TRACE(line);
            file.WriteLine(line);
            std::string seen;
            const std::string want = std::string(line) + "\r\n";
            for (int tries = 0; tries < 200 && seen.size() < want.size(); ++tries) {
                char buffer[256];
                const ssize_t got = ::read(master, buffer, sizeof buffer);
                if (got > 0) {
                    seen.append(buffer, static_cast<std::size_t>(got));
                } else {
                    ::usleep(5000);
                }
            }
            EXPECT_EQ(seen, want);
        }
        file.Close();
    }
    ::close(slave);
    ::close(master);
}

// A device that refuses the bytes ends the run as soon as a block is
// handed on, with the message that names the file, and leaves it closed.
TEST_F(ResultFileTest, WriteThatFailsAtABlockEndsTheRunAtOnce) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ResultFile file;
    file.Create("/dev/full");
    std::string error;
    int lines = 0;
    try {
        for (; lines < 100000; ++lines) file.WriteLine("c1=0  c2=1  c3=1  n=41  L(pbeta)=  0.137488");
    } catch (const RunError& e) {
        error = e.what();
    }
    EXPECT_LT(lines, 100000);
    EXPECT_EQ(error, "Fehler beim Schreiben der Ergebnisdatei \"full\" im Ordner \"/dev\": " +
                         std::string(std::strerror(ENOSPC)));
    EXPECT_FALSE(file.IsOpen());
    file.Close();  // nothing left to report
}

// "erg.txt" is the program's own: a symbolic link in its place is named and
// refused, whether it points to a file of the user's or to nowhere.
TEST_F(ResultFileTest, SymbolicLinkInItsPlaceIsRefusedAndItsTargetUntouched) {
    const std::filesystem::path foreign = dir_ / "foreign.txt";
    std::ofstream(foreign, std::ios::binary) << "the user's own text";
    const std::filesystem::path nowhere = dir_ / "nowhere.txt";
    for (const auto& target : {foreign, nowhere}) {
        SCOPED_TRACE(target.filename().string());
        std::filesystem::remove(path_);
        std::filesystem::create_symlink(target, path_);
        ResultFile file;
        std::string error;
        try {
            file.Create(path_);
        } catch (const RunError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" + dir_.string() +
                             "\": eine symbolische Verknüpfung auf \"" + target.string() +
                             "\", keine gewöhnliche Datei");
        EXPECT_FALSE(file.IsOpen());
    }
    std::ifstream in(foreign, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own text");
    EXPECT_FALSE(std::filesystem::exists(nowhere)) << "a dangling link created its target";
}

// While one run writes the file, a second one in the same folder is refused
// and leaves every byte of the first one's file as it is.
TEST_F(ResultFileTest, SecondRunInTheSameFolderIsRefusedWhileTheFirstWrites) {
    ResultFile first;
    first.Create(path_);
    first.WriteLine("Zeile der ersten Rechnung");
    for (int i = 0; i < 4000; ++i) first.WriteLine("c1=0  c2=1  c3=1  n=41  L(pbeta)=  0.137488");  // past a block
    const std::string written = FileText();
    ASSERT_FALSE(written.empty());

    ResultFile second;
    std::string error;
    try {
        second.Create(path_);
    } catch (const RunError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Die Ergebnisdatei kann nicht angelegt werden: \"erg.txt\" im Ordner \"" + dir_.string() +
                         "\": eine andere Rechnung schreibt gerade in diese Datei; in einem Ordner rechnet immer "
                         "nur eine");
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(FileText(), written);
    first.WriteLine("letzte Zeile");
    first.Close();
    const std::string after = FileText();
    EXPECT_EQ(after.substr(0, written.size()), written);
    EXPECT_TRUE(after.ends_with("letzte Zeile\r\n"));

    // Once the first run has closed it, the next run empties it as usual.
    ResultFile third;
    third.Create(path_);
    third.Close();
    EXPECT_EQ(FileText(), "");
}

TEST_F(ResultFileTest, FreeSpaceOfItsDiskOnlyForAFileOnDisk) {
    ResultFile file;
    EXPECT_FALSE(file.AvailableBytes().has_value()) << "not open";
    file.Create(path_);
    ASSERT_TRUE(file.AvailableBytes().has_value());
    EXPECT_GT(*file.AvailableBytes(), 0u);
    file.Close();
    if (std::filesystem::exists("/dev/null")) {
        file.Create("/dev/null");
        EXPECT_FALSE(file.AvailableBytes().has_value());
        file.Close();
    }
}

}  // namespace
}  // namespace stp
