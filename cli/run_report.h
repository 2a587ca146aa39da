#pragma once
// One finished design as the machine-readable outputs show it: the JSON
// object of "run --json" and the columns of a "table" row carry the same
// names and the same values.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "design/unattended_run.h"

namespace stp::cli {

// "single" / "double", "optimal" / "values" / "table".
std::string PlanKindName(PlanKind kind);
std::string ModeName(CalcMode mode);
// 1, 2, 3 as "--print" takes them.
int PrintNumber(PrintLevel level);

// The plan and its measures as the report shows them.
nlohmann::ordered_json PlanJson(const PlanSnapshot& plan);
nlohmann::ordered_json MeasuresJson(const PlanMeasures& measures);

// The whole report of a finished run.
nlohmann::ordered_json ReportJson(const UnattendedRequest& request, const UnattendedReport& report);

// The text of the plan in the usual notation, or "kein Plan".
std::string PlanResultText(const UnattendedReport& report);

// Names of the table's result columns after the design columns, and the
// fields of one report in that order (empty where there is no value).
const std::vector<std::string>& ResultColumns();
// Numbers as ShortestText, with a decimal comma where `decimal_comma` is set.
std::vector<std::string> ResultFields(const UnattendedReport& report, bool decimal_comma = false);

}  // namespace stp::cli
