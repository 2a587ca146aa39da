#pragma once
// The design criteria on the command line: "run --criterion NAME" and the
// "criterion" column of "table", their JSON object and their table columns.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "design/criteria.h"
#include "design/unattended_run.h"

namespace stp::cli {

// The criteria as "--criterion" and the "criterion" column name them.
const std::vector<std::string>& CriterionNames();

// Makes `request` a run of the criterion `name`: its mode, criterion and,
// for "--faktor best" of the LTPD and AOQL plans, the best faktor 1 … 5. The
// reason when the request cannot be run so (an unknown criterion, "best"
// for another criterion).
std::optional<std::string> ApplyCriterion(const std::string& name, UnattendedRequest& request);

// The outcome as JSON: the criterion, the measures it reports, and for the
// best faktor every factor's plan.
nlohmann::ordered_json CriterionJson(const CriterionOutcome& outcome);

// Columns of a table with a "criterion" column, after all others: the
// criterion and its values, then the measures that only the criteria report.
const std::vector<std::string>& CriterionColumns();
// Numbers as ShortestText, with a decimal comma where `decimal_comma` is set.
std::vector<std::string> CriterionFields(const UnattendedRequest& request, const UnattendedReport& report,
                                         bool decimal_comma = false);
// The result columns (ResultColumns) that a criterion's outcome fills:
// its OC at the design points, average sample numbers and AOQL.
void FillCriterionResults(const CriterionOutcome& outcome, std::vector<std::string>& results,
                          bool decimal_comma = false);

}  // namespace stp::cli
