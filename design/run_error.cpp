#include "design/run_error.h"

#include <cstdio>

#include "design/number_texts.h"

namespace stp {

namespace {

std::string RangeText(const RangeError& e) {
    switch (e.kind) {
        case RangeError::Kind::TableSize:
            return "Bereichsfehler: negative Tabellengröße " + std::to_string(e.value);
        case RangeError::Kind::TableIndex:
            return "Bereichsfehler: Index " + std::to_string(e.value) + " außerhalb der Tabelle 0 … " +
                   std::to_string(e.last);
        case RangeError::Kind::DefectCount: {
            char text[64];
            std::snprintf(text, sizeof text, "%.10Lg", e.product);
            return std::string("Bereichsfehler: N·p = ") + text + " passt nicht in eine 32-Bit-Zahl";
        }
    }
    return "Bereichsfehler";
}

}  // namespace

std::string StatsErrorText(const StatsError& error) {
    if (const auto* range = dynamic_cast<const RangeError*>(&error)) return RangeText(*range);
    if (dynamic_cast<const OverflowError*>(&error)) return "Arithmetic overflow";
    if (dynamic_cast<const DivisionByZeroError*>(&error)) return "Division by zero";
    return error.what();
}

RunError RunErrorOf(const StatsError& error) { return RunError(StatsErrorText(error)); }

}  // namespace stp
