#pragma once
// "stichprobenplaner standard": the plan of the sampling tables for a lot
// (lot size, inspection level, AQL, severity, plan kind) with the way it was
// looked up and its exact measures for the lot.
#include <string>

#include "cli/command_line.h"

namespace CLI {
class App;
}

namespace stp::cli {

inline constexpr const char* kStandardCommand = "standard";

struct StandardOptions {
    std::string N;
    std::string level = "II";
    std::string aql;
    std::string severity = "normal";
    std::string plan = "single";
    std::string pbeta;  // empty: no consumer's quality
    bool json = false;
    std::string model;  // empty: not given, the lot
};

// Adds the command and its options to `app`; the options are stored in
// `options`, which must outlive the parse.
CLI::App* AddStandardCommand(CLI::App& app, StandardOptions& options);

// Runs the parsed command; returns the exit status of the command line.
int StandardCommand(const StandardOptions& options, Console& console);

}  // namespace stp::cli
