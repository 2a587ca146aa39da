#pragma once
// The explanation that a value prompt shows below its field: what the value
// means in the user's words, its unit and its range. Plain C++, keyed by the
// prompt's title, so that every front end explains the same prompt alike.
#include <string>

namespace stp {

// The explanation of the prompt titled `title` ("Eingabe palpha=", ...),
// with the regional decimal separator `sep` in its numbers; empty for a
// title that no run of the program asks.
std::string PromptHelp(const std::string& title, const std::string& sep);

}  // namespace stp
