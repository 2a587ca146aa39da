#pragma once
// What a prompt accepts as the text of a value: the test the prompt dialog
// runs on every change, and the conversion when it is confirmed. Plain C++
// so that the rules can be tested without a window.
#include <cstdint>
#include <optional>
#include <string>

namespace stp {

enum class ValueKind { Integer = 1, Real = 2 };

// Optional leading blanks, an optional sign and decimal digits, within the
// signed 32-bit range.
std::optional<std::int32_t> ParseIntegerText(const std::string& text);

// Optional leading blanks, an optional sign, digits with an optional decimal
// separator among or after them (at least one digit), an optional exponent
// part (E or e, optional sign, at least one digit). Both the regional
// separator `sep` and a point are accepted as the separator; no group
// separators.
std::optional<double> ParseRealText(const std::string& text, const std::string& sep);

// The range is tested exactly when lower < upper; both ends are included.
bool PromptTextValid(const std::string& text, ValueKind kind, double lower, double upper, const std::string& sep);

}  // namespace stp
