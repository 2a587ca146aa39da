#pragma once
// The program without a window: "stichprobenplaner run" computes one design
// as the window would, "stichprobenplaner table FILE.csv" a whole table of
// designs. Plain C++: nothing here needs a display or the GUI toolkit.
#include <ostream>

#include "design/regional.h"

namespace stp::cli {

// Exit statuses of the command line.
inline constexpr int kExitFinished = 0;
inline constexpr int kExitRefused = 1;   // refused input, or a bad row of a table
inline constexpr int kExitRunError = 2;  // the run ended with an error
inline constexpr int kExitUsage = 64;    // unknown option, bad option value

// Where the command line reads its settings and writes its output.
struct Console {
    std::ostream& out;  // summary lines, JSON, the result table
    std::ostream& err;  // what the window shows in message boxes; progress
    bool err_is_terminal = false;
    RegionalSettings regional;  // the user's decimal separator and date format
};

// Whether the arguments name a command-line command ("run" or "table"), so
// that no window is to be opened.
bool IsCommandLine(int argc, const char* const* argv);

// Parses the arguments and runs the command; returns the exit status.
int CommandLineMain(int argc, const char* const* argv, Console& console);

}  // namespace stp::cli
