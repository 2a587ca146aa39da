#pragma once
// What a prompt accepts as the text of a value: the test the prompt dialog
// runs on every change with the reason for a refusal, and the conversion
// when it is confirmed. Plain C++ so that the rules can be tested without a
// window and serve any front end.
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

// Why the prompt refuses `text`, in the words the prompt shows below its
// field ("keine Zahl", "Wert muss zwischen 0 und 0,2 liegen", "ganze Zahl
// erwartet", "zu groß für eine ganze Zahl"); nothing when it accepts it. The
// range is tested exactly when lower < upper, both ends included; its ends
// are written with the regional separator `sep`.
std::optional<std::string> PromptTextRefusal(const std::string& text, ValueKind kind, double lower, double upper,
                                             const std::string& sep);

// Whether the prompt accepts `text`: exactly when PromptTextRefusal gives nothing.
bool PromptTextValid(const std::string& text, ValueKind kind, double lower, double upper, const std::string& sep);

// What a prompt asks of its value beyond the kind and the range, by the
// prompt's title: "Eingabe Endwert p=" takes only values above 0 ("Wert muss
// größer als 0 sein"), as no table ends at or below its first lot quality.
// Nothing when the value passes or the prompt has no such rule.
std::optional<std::string> PromptValueRefusal(const std::string& title, double value);

// PromptTextRefusal and then the rule of the prompt titled `title`: the test
// the prompt dialog and the given values of the command line run.
std::optional<std::string> PromptInputRefusal(const std::string& title, const std::string& text, ValueKind kind,
                                         double lower, double upper, const std::string& sep);

}  // namespace stp
