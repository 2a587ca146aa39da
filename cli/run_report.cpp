#include "cli/run_report.h"

#include "cli/criteria_cli.h"
#include "cli/number_csv.h"
#include "design/number_texts.h"
#include "design/plan_notation.h"

namespace stp::cli {

namespace {

constexpr const char* kNoPlan = "kein Plan";

}  // namespace

using Json = nlohmann::ordered_json;

Json PlanJson(const PlanSnapshot& plan) {
    Json j;
    j["N"] = plan.N;
    if (plan.IsDouble()) {
        const DoublePlan& p = plan.AsDouble();
        const DoubleNotation usual = UsualNotation(p);
        j["n1"] = p.n1;
        j["n2"] = p.n2;
        j["c1"] = p.c1;
        j["c2"] = p.c2;
        j["c3"] = p.c3;
        j["Ac1"] = usual.Ac1;
        j["Re1"] = usual.Re1;
        j["Ac2"] = usual.Ac2;
        j["Re2"] = usual.Re2;
        j["text"] = UsualNotationText(usual);
    } else {
        const SinglePlan& p = plan.AsSingle();
        const SingleNotation usual = UsualNotation(p);
        j["n"] = p.n;
        j["c"] = p.c;
        j["Ac"] = usual.Ac;
        j["Re"] = usual.Re;
        j["text"] = UsualNotationText(usual);
    }
    return j;
}

Json MeasuresJson(const PlanMeasures& m) {
    Json j;
    j["palpha"] = m.palpha;
    j["pbeta"] = m.pbeta;
    j["L_palpha"] = m.L_palpha;
    j["L_pbeta"] = m.L_pbeta;
    if (m.effort_palpha) j["effort_palpha"] = *m.effort_palpha;
    if (m.effort_pbeta) j["effort_pbeta"] = *m.effort_pbeta;
    j["curtailed_effort_palpha"] = m.curtailed_effort_palpha;
    j["curtailed_effort_pbeta"] = m.curtailed_effort_pbeta;
    j["aoql"] = m.aoql;
    j["aoql_p"] = m.aoql_p;
    return j;
}

std::string PlanKindName(PlanKind kind) { return kind == PlanKind::Double ? "double" : "single"; }

std::string ModeName(CalcMode mode) {
    switch (mode) {
        case CalcMode::IndividualValues:
            return "values";
        case CalcMode::FunctionTables:
            return "table";
        case CalcMode::Criterion:
            return "criterion";
        case CalcMode::OptimalPlan:
            break;
    }
    return "optimal";
}

int PrintNumber(PrintLevel level) {
    switch (level) {
        case PrintLevel::Full:
            return 3;
        case PrintLevel::Brief:
            return 2;
        case PrintLevel::None:
            break;
    }
    return 1;
}

Json ReportJson(const UnattendedRequest& request, const UnattendedReport& report) {
    Json j;
    j["plan_kind"] = PlanKindName(request.kind);
    j["mode"] = ModeName(request.mode);
    j["print"] = PrintNumber(request.level);
    Json design = Json::object();
    for (const AnsweredPrompt& a : report.answered) {
        const std::string name = NameOfPrompt(a.prompt);
        if (a.kind == ValueKind::Integer)
            design[name] = static_cast<std::int64_t>(a.value);
        else
            design[name] = a.value;
    }
    j["design"] = design;
    j["result"] = PlanResultText(report);
    j["plan"] = report.plan ? PlanJson(*report.plan) : Json(nullptr);
    j["measures"] = report.measures ? MeasuresJson(*report.measures) : Json(nullptr);
    if (!report.measures_error.empty()) j["measures_error"] = report.measures_error;
    Json summary = Json::array();
    for (const std::string& line : report.summary) summary.push_back(line);
    j["summary"] = summary;
    if (report.criterion) j["criterion"] = CriterionJson(*report.criterion);
    return j;
}

std::string PlanResultText(const UnattendedReport& report) {
    return report.plan ? UsualNotationText(*report.plan) : std::string(kNoPlan);
}

const std::vector<std::string>& ResultColumns() {
    static const std::vector<std::string> columns = {
        "result",   "n",       "c",   "n1", "n2", "c1", "c2", "c3", "Ac", "Re", "Ac1", "Re1", "Ac2", "Re2",
        "L_palpha", "L_pbeta", "effort_palpha", "effort_pbeta", "curtailed_effort_palpha",
        "curtailed_effort_pbeta", "aoql", "aoql_p"};
    return columns;
}

std::vector<std::string> ResultFields(const UnattendedReport& report, bool decimal_comma) {
    const auto number = [decimal_comma](double value) { return ShortestText(value, decimal_comma); };
    const std::vector<std::string>& columns = ResultColumns();
    std::vector<std::string> fields(columns.size());
    const auto set = [&](const char* column, std::string text) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == column) fields[i] = std::move(text);
    };
    set("result", PlanResultText(report));
    if (report.plan) {
        if (report.plan->IsDouble()) {
            const DoublePlan& p = report.plan->AsDouble();
            const DoubleNotation usual = UsualNotation(p);
            set("n1", PlainInteger(p.n1));
            set("n2", PlainInteger(p.n2));
            set("c1", PlainInteger(p.c1));
            set("c2", PlainInteger(p.c2));
            set("c3", PlainInteger(p.c3));
            set("Ac1", PlainInteger(usual.Ac1));
            set("Re1", PlainInteger(usual.Re1));
            set("Ac2", PlainInteger(usual.Ac2));
            set("Re2", PlainInteger(usual.Re2));
        } else {
            const SinglePlan& p = report.plan->AsSingle();
            const SingleNotation usual = UsualNotation(p);
            set("n", PlainInteger(p.n));
            set("c", PlainInteger(p.c));
            set("Ac", PlainInteger(usual.Ac));
            set("Re", PlainInteger(usual.Re));
        }
    }
    if (report.measures) {
        const PlanMeasures& m = *report.measures;
        set("L_palpha", number(m.L_palpha));
        set("L_pbeta", number(m.L_pbeta));
        if (m.effort_palpha) set("effort_palpha", number(*m.effort_palpha));
        if (m.effort_pbeta) set("effort_pbeta", number(*m.effort_pbeta));
        set("curtailed_effort_palpha", number(m.curtailed_effort_palpha));
        set("curtailed_effort_pbeta", number(m.curtailed_effort_pbeta));
        set("aoql", number(m.aoql));
        set("aoql_p", number(m.aoql_p));
    }
    return fields;
}

}  // namespace stp::cli
