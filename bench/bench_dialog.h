#pragma once
// The runs of the benchmarks answer their prompts through the tests'
// scripted dialog and write into a private temporary directory.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "design/calculation_run.h"
#include "design/user_dialog.h"
#include "support/scripted_dialog.h"

namespace stp::bench {

// The test's scripted dialog, answering the prompts with `values` in order.
inline testing::ScriptedDialog ScriptOf(const std::vector<double>& values) {
    testing::ScriptedDialog dialog;
    for (double v : values) dialog.Add(testing::Answer::Of(v));
    return dialog;
}

// A private temporary directory, removed with what it holds when the
// program ends: a result file of print level 2 can reach gigabytes.
struct BenchDirectory {
    std::filesystem::path path;
    BenchDirectory() {
        char pattern[] = "/tmp/stp-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp");
        path = pattern;
    }
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;
};

// A run state whose result file lies in a private temporary directory.
inline RunState BenchState() {
    RunState state;
    static const BenchDirectory dir;
    state.result_path = dir.path / "erg.txt";
    state.regional.now = [] { return LocalDateTime{2026, 12, 16, 12, 0, 0}; };
    return state;
}

}  // namespace stp::bench
