#pragma once
// A UserDialog for benchmarks: answers the prompts from a fixed list, in
// order, and counts the messages.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "design/calculation_run.h"
#include "design/user_dialog.h"

namespace stp::bench {

class ListDialog : public UserDialog {
public:
    explicit ListDialog(std::vector<double> answers) : answers_(std::move(answers)) {}
    bool PromptReal(const std::string&, double& value, double, double) override {
        value = Next();
        return true;
    }
    bool PromptInteger(const std::string&, std::int32_t& value, std::int32_t, std::int32_t) override {
        value = static_cast<std::int32_t>(Next());
        return true;
    }
    void ShowMessage(const std::string&) override { ++messages; }
    std::size_t messages = 0;

private:
    double Next() {
        if (next_ >= answers_.size()) throw std::logic_error("benchmark script too short");
        return answers_[next_++];
    }
    std::vector<double> answers_;
    std::size_t next_ = 0;
};

// A run state whose result file lies in a private temporary directory.
inline RunState BenchState() {
    RunState state;
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/stp-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        return std::filesystem::path(pattern);
    }();
    state.result_path = dir / "erg.txt";
    state.regional.now = [] { return LocalDateTime{2026, 12, 16, 12, 0, 0}; };
    return state;
}

}  // namespace stp::bench
