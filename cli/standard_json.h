#pragma once
// What the commands "standard" and "switching" share: the values that name a
// table (inspection level, AQL column, plan kind) read from their option
// texts with the user's words for a refusal, and a looked-up plan as JSON.
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "design/standard_lookup.h"

namespace stp::cli {

// The inspection level or AQL column an option names; none after writing
// why not to `err`.
std::optional<InspectionLevel> LevelOption(const std::string& text, std::ostream& err);
std::optional<int> AqlOption(const std::string& text, std::ostream& err);
PlanKind PlanKindOption(const std::string& text);  // "single" or "double", as checked by the parser

// "normal", "tightened", "reduced".
std::string SeverityName(Severity severity);

// Adds the look-up's result to the object `j`: code letter, letter used,
// the arrows followed, whether the lot is inspected in full, and the plan in
// the `plan` object of "run --json" (N, n, c, Ac, Re or N, n1, n2, c1, c2,
// c3, Ac1, Re1, Ac2, Re2, and the text), with Ac and Re as the tables print
// them and c as the measures count.
void AddLookupJson(nlohmann::ordered_json& j, const StandardLookup& lookup);

}  // namespace stp::cli
