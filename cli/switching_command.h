#pragma once
// "stichprobenplaner switching HISTORY.csv": the switching rules replayed
// over a history of lots from normal inspection, lot by lot, ending with the
// severity and plan for the next lot.
#include <string>

#include "cli/command_line.h"

namespace CLI {
class App;
}

namespace stp::cli {

inline constexpr const char* kSwitchingCommand = "switching";

struct SwitchingOptions {
    std::string file;
    std::string level = "II";
    std::string aql;
    std::string plan = "single";
    std::string reduced_allowed = "no";
    bool json = false;
};

// Adds the command and its options to `app`; the options are stored in
// `options`, which must outlive the parse.
CLI::App* AddSwitchingCommand(CLI::App& app, SwitchingOptions& options);

// Runs the parsed command; returns the exit status of the command line.
int SwitchingCommand(const SwitchingOptions& options, Console& console);

}  // namespace stp::cli
