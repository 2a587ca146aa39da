#include "cli/standard_json.h"

#include "cli/run_report.h"

namespace stp::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string StepKindName(LookupStep::Kind kind) {
    switch (kind) {
        case LookupStep::Kind::Up:
            return "up";
        case LookupStep::Kind::OffTable:
            return "off_table";
        case LookupStep::Kind::UseSingle:
            return "single";
        case LookupStep::Kind::Down:
            break;
    }
    return "down";
}

std::string AqlColumnList() {
    std::string list;
    for (int col = 0; col < kAqlColumnCount; ++col) list += (col ? ", " : "") + std::string(AqlColumnText(col));
    return list;
}

}  // namespace

std::optional<InspectionLevel> LevelOption(const std::string& text, std::ostream& err) {
    const std::optional<InspectionLevel> level = InspectionLevelOf(text);
    if (!level) err << "--level " << text << ": unbekanntes Prüfniveau (erlaubt: S-1, S-2, S-3, S-4, I, II, III)\n";
    return level;
}

std::optional<int> AqlOption(const std::string& text, std::ostream& err) {
    const std::optional<int> column = AqlColumnOf(text);
    if (!column) err << "--aql " << text << ": keine AQL der Tabellen (erlaubt: " << AqlColumnList() << ")\n";
    return column;
}

PlanKind PlanKindOption(const std::string& text) { return text == "double" ? PlanKind::Double : PlanKind::Single; }

std::string SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Tightened:
            return "tightened";
        case Severity::Reduced:
            return "reduced";
        case Severity::Normal:
            break;
    }
    return "normal";
}

void AddLookupJson(Json& j, const StandardLookup& lookup) {
    j["code_letter"] = std::string(1, lookup.code_letter);
    j["letter_used"] = std::string(1, lookup.letter_used);
    Json steps = Json::array();
    for (const LookupStep& step : lookup.steps)
        steps.push_back({{"kind", StepKindName(step.kind)},
                         {"from", std::string(1, step.from)},
                         {"to", std::string(1, step.to)}});
    j["steps"] = steps;
    j["full_inspection"] = lookup.full_inspection;
    // The program's plan (c as the measures count it) with the tables'
    // acceptance and rejection numbers.
    const TablePlan& plan = lookup.plan;
    const std::int32_t N = lookup.request.N;
    Json p;
    if (plan.kind == PlanKind::Double) {
        p = PlanJson(PlanSnapshot::Double(N, MeasuredDoublePlan(plan)));
        p["Ac1"] = plan.Ac1;
        p["Re1"] = plan.Re1;
        p["Ac2"] = plan.Ac2;
        p["Re2"] = plan.Re2;
    } else {
        p = PlanJson(PlanSnapshot::Single(N, MeasuredSinglePlan(plan)));
        p["Ac"] = plan.Ac1;
        p["Re"] = plan.Re1;
    }
    p["text"] = TablePlanText(plan);
    j["plan"] = p;
}

}  // namespace stp::cli
