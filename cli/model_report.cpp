#include "cli/model_report.h"

#include "cli/run_report.h"
#include "design/model_names.h"

namespace stp::cli {

namespace {

using Json = nlohmann::ordered_json;

// A process model's run without a lot: no N, no AOQL.
bool WithoutLot(const UnattendedRequest& request, const UnattendedReport& report) {
    return IsProcessModel(request.model) && report.plan && report.plan->N <= 0;
}

}  // namespace

const std::vector<std::string>& ModelKeys() {
    static const std::vector<std::string> keys = {ModelKey(Model::Hypergeometric), ModelKey(Model::Binomial),
                                                  ModelKey(Model::Poisson)};
    return keys;
}

Model ModelOption(const std::string& text) { return ModelOfKey(text).value_or(Model::Hypergeometric); }

Json WithModel(const Json& j, Model model, const char* after) {
    Json out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        out[it.key()] = it.value();
        if (it.key() == after) out["model"] = ModelKey(model);
    }
    if (!out.contains("model")) out["model"] = ModelKey(model);
    return out;
}

Json ModelReportJson(const UnattendedRequest& request, const UnattendedReport& report) {
    Json j = WithModel(ReportJson(request, report), request.model, "plan_kind");
    if (WithoutLot(request, report)) {
        j["plan"]["N"] = nullptr;
        if (j["measures"].is_object()) {
            j["measures"]["aoql"] = nullptr;
            j["measures"]["aoql_p"] = nullptr;
        }
    }
    return j;
}

std::vector<std::string> ModelResultFields(const UnattendedRequest& request, const UnattendedReport& report,
                                           bool decimal_comma) {
    std::vector<std::string> fields = ResultFields(report, decimal_comma);
    if (!WithoutLot(request, report)) return fields;
    const std::vector<std::string>& columns = ResultColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == "aoql" || columns[i] == "aoql_p") fields[i].clear();
    return fields;
}

}  // namespace stp::cli
