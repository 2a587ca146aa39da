#pragma once
// The command line's usage in one language: help texts and error messages
// of the option parser in German, values that never swallow the next
// option, and the commands by name. Used by every command.
#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace stp::cli {

// Upper limit of "--threads": far more than the processors of a desktop,
// and few enough that their stacks and work tables stay within memory.
inline constexpr unsigned kMaxThreads = 256;

// German help (labels, groups, help flag) for `app` and its commands. Call
// once all commands and options are added.
void PrepareUsage(CLI::App& app);

// An option of `command` that takes a value but is followed by another
// option, which the parser would take as its value ("--n --json" is "--n"
// without its value, not "--n" with "--json"): what to say about it, or
// nothing. `args` as UsageArguments gives them, the command word second.
std::string OptionWithoutValue(CLI::App& command, const std::vector<std::string>& args);

// The arguments as the parser is to see them: "--alpha=" (an empty value
// written with '=') becomes "--alpha" followed by an empty argument, as
// "--alpha ''" is read.
std::vector<std::string> UsageArguments(int argc, const char* const* argv);

// What a parse error says, in German, naming the option and quoting its
// value: "--plan: \"triple\" ist keiner der Werte single, double".
std::string UsageErrorText(const CLI::ParseError& error);

// The validators of the values the commands check themselves: a decimal
// integer from `lower` to `upper` ("--threads"), one of `allowed` ("--print").
std::string IntegerInRange(const std::string& text, long lower, long upper);
std::string OneOf(const std::string& text, const std::vector<std::string>& allowed);

}  // namespace stp::cli
