#pragma once
// What the command line adds to its outputs for a model chosen with
// "--model" or in a design table's model column: the model named in the
// JSON object and the table row, and no lot size, AOQL or its p where a
// process model ran without a lot.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "design/unattended_run.h"

namespace stp::cli {

// The keys "--model" takes, for its check and its help.
const std::vector<std::string>& ModelKeys();

// The model of a "--model" text (already checked against ModelKeys()).
Model ModelOption(const std::string& text);

// The report of "run --json" with "model" after "plan_kind"; the plan's N,
// the AOQL and its p are null where the run had no lot.
nlohmann::ordered_json ModelReportJson(const UnattendedRequest& request, const UnattendedReport& report);

// A JSON object with "model" inserted after the key `after`.
nlohmann::ordered_json WithModel(const nlohmann::ordered_json& j, Model model, const char* after);

// The result fields of a table row (ResultFields) with the AOQL and its p
// emptied where the run had no lot.
std::vector<std::string> ModelResultFields(const UnattendedRequest& request, const UnattendedReport& report,
                                           bool decimal_comma = false);

}  // namespace stp::cli
