#pragma once
// The one exception type that ends a calculation run. It carries the text the
// user sees in the message box; every layer below the window throws it.
#include <stdexcept>
#include <string>

namespace stp {

class RunError : public std::runtime_error {
public:
    explicit RunError(const std::string& text) : std::runtime_error(text) {}
};

// Texts of the run-ending errors raised by the numerical core.
inline constexpr const char* kArithmeticOverflow = "Arithmetic overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";

}  // namespace stp
