#pragma once
// The runs of the benchmarks answer their prompts through the tests'
// scripted dialog and write into a private temporary directory.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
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
