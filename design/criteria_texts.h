#pragma once
// The German texts of the design criteria: their names in the window, the
// titles of the values they ask, the explanations under the value fields
// and the messages of refused values.
#include <string>

#include "design/criteria.h"

namespace stp {

// Titles of the values that only the criteria ask.
inline constexpr const char* kPromptPt = "Eingabe pt=";
inline constexpr const char* kPromptPbar = "Eingabe pquer=";
inline constexpr const char* kPromptAoql = "Eingabe AOQL=";

// A process average not below the lot tolerance or the AOQL limit.
inline constexpr const char* kBadPbarPt = "Parameter pquer und/oder pt falsch!";
inline constexpr const char* kBadPbarAoql = "Parameter pquer und/oder AOQL falsch!";

// The criterion's name in a menu or a list: "LTPD-Plan", "AOQL-Plan", …
std::string CriterionTitle(Criterion criterion);
// One line on what the criterion designs.
std::string CriterionDescription(Criterion criterion);

// The explanation under the field of the value titled `title` as
// `criterion` asks it, with the regional decimal separator `sep`: the
// criteria's own values, and the shared ones in the words of the criterion
// where it gives them another meaning (beta of the LTPD plan, c of the
// prescribed acceptance number); otherwise the prompt's own explanation.
std::string CriterionPromptHelp(Criterion criterion, const std::string& title, const std::string& sep);

}  // namespace stp
