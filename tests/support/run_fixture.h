#pragma once
// A fresh run state in a temporary directory, a fixed clock, and helpers to
// run CalculationRun through a scripted dialog and read back "erg.txt".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design/calculation_run.h"
#include "support/scripted_dialog.h"

namespace stp::testing {

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stp-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        state.result_path = dir_ / "erg.txt";
        state.regional.now = [] { return LocalDateTime{2026, 12, 16, 14, 5, 9}; };
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs one command with the scripted answers; returns the dialog for inspection.
    ScriptedDialog Run(PlanKind kind, PrintLevel level, CalcMode mode, std::vector<Answer> answers) {
        ScriptedDialog dialog(std::move(answers));
        outcome = CalculationRun(state, dialog, kind, level, mode);
        EXPECT_TRUE(dialog.ScriptExhausted()) << "the run asked fewer prompts than scripted";
        EXPECT_EQ(OpenHandles(), 0) << "the result file is still open";
        return dialog;
    }

    bool FileExists() const { return std::filesystem::exists(state.result_path); }
    std::string FileText() const {
        std::ifstream in(state.result_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The file's lines without their CR LF; fails when a line ends otherwise.
    std::vector<std::string> FileLines() const {
        const std::string text = FileText();
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "the file does not end in CR LF";
                lines.push_back(text.substr(start));
                break;
            }
            const std::string line = text.substr(start, end - start);
            EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in line " << lines.size() + 1;
            lines.push_back(line);
            start = end + 2;
        }
        return lines;
    }
    // The lines after the five header lines.
    std::vector<std::string> BodyLines() const {
        std::vector<std::string> lines = FileLines();
        if (lines.size() < 5) return {};
        return {lines.begin() + 5, lines.end()};
    }
    void WriteFile(const std::string& text) const { std::ofstream(state.result_path, std::ios::binary) << text; }

    // Descriptors of this process that refer to the result file.
    int OpenHandles() const {
        int count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            std::error_code link_ec;
            const auto target = std::filesystem::read_symlink(entry.path(), link_ec);
            if (!link_ec && target == state.result_path) ++count;
        }
        return count;
    }
    std::vector<std::string> Summary() const {
        std::vector<std::string> out;
        for (int i = 1; i <= 7; ++i) out.push_back(state.summary.Get(i));
        return out;
    }

    RunState state;
    RunOutcome outcome;  // of the last Run
    std::filesystem::path dir_;
};

inline Answer V(double v) { return Answer::Of(v); }
inline Answer Ok() { return Answer::Ok(); }
inline Answer Cancel() { return Answer::Cancel(); }

}  // namespace stp::testing
