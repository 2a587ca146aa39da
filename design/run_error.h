#pragma once
// The one exception type that ends a calculation run with a message box. It
// carries the text the user sees; design/ turns the errors of the numerical
// core into it (RunErrorOf), the prompt dialog raises it on a text it cannot
// convert.
#include <stdexcept>
#include <string>

#include "stats/errors.h"

namespace stp {

class RunError : public std::runtime_error {
public:
    enum class Cause {
        Computation,   // the calculation itself failed (overflow, division by zero, a table range)
        RefusedInput,  // an entered value was refused before anything was computed
    };
    explicit RunError(const std::string& text, Cause cause = Cause::Computation)
        : std::runtime_error(text), cause_(cause) {}
    // True for the range errors raised on entered values before anything is
    // computed ("Bereichsfehler: c2 = 12 größer als N = 10"), false for the
    // errors of the computation.
    bool RefusedInput() const { return cause_ == Cause::RefusedInput; }

private:
    Cause cause_;
};

// The text of an error of the numerical core, as the run shows it:
// "Bereichsfehler: …", "Arithmetic overflow", "Division by zero".
std::string StatsErrorText(const StatsError& error);

// The RunError that shows `error` to the user.
RunError RunErrorOf(const StatsError& error);

// Calls `f`; an error of the numerical core leaves as its RunError.
template <class F>
decltype(auto) TranslatingStatsErrors(F&& f) {
    try {
        return f();
    } catch (const StatsError& e) {
        throw RunErrorOf(e);
    }
}

}  // namespace stp
