#include "cli/criteria_cli.h"

#include <algorithm>
#include <cctype>

#include "cli/number_csv.h"
#include "cli/run_report.h"
#include "design/criteria_texts.h"
#include "design/model_names.h"
#include "design/number_texts.h"

namespace stp::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kBestFaktor = "best";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

const std::vector<std::string>& CriterionNames() {
    static const std::vector<std::string> names = {CriterionName(Criterion::Ltpd), CriterionName(Criterion::Aoql),
                                                   CriterionName(Criterion::FixedC),
                                                   CriterionName(Criterion::BestFaktor)};
    return names;
}

std::optional<std::string> ApplyCriterion(const std::string& name, UnattendedRequest& request) {
    const std::optional<Criterion> criterion = CriterionOfName(Lower(name));
    if (!criterion)
        return "Kriterium \"" + name + "\" unbekannt (ltpd, aoql, fixed-c oder best-faktor)";
    if (request.model != Model::Hypergeometric)
        return "Die Entwurfskriterien rechnen im Modell " + ModelKey(Model::Hypergeometric) + " (Los)";
    request.mode = CalcMode::Criterion;
    request.criterion = *criterion;
    request.best_faktor = false;
    // The criterion's own measures stand in the report; those at palpha
    // and pbeta belong to the two-point design.
    request.measures = false;
    if (*criterion == Criterion::BestFaktor) request.kind = PlanKind::Double;
    const auto faktor = request.given.find("faktor");
    if (faktor != request.given.end() && Lower(faktor->second) == kBestFaktor) {
        if (*criterion != Criterion::Ltpd && *criterion != Criterion::Aoql)
            return "Faktor \"best\" nur für die Kriterien ltpd und aoql";
        request.best_faktor = true;
        request.given.erase(faktor);
    }
    return std::nullopt;
}

Json CriterionJson(const CriterionOutcome& outcome) {
    Json j;
    j["name"] = CriterionName(outcome.criterion);
    j["title"] = CriterionTitle(outcome.criterion);
    if (outcome.kind == PlanKind::Double) {
        j["best_faktor"] = outcome.best_faktor;
        j["faktor"] = outcome.faktor;
    }
    j["found"] = outcome.found;
    const auto put = [&j](const char* name, const std::optional<double>& value) {
        if (value) j[name] = *value;
    };
    put("ati_pbar", outcome.ati_pbar);
    put("L_pt", outcome.L_pt);
    put("L_palpha", outcome.L_palpha);
    put("L_pbeta", outcome.L_pbeta);
    put("asn_palpha", outcome.asn_palpha);
    put("asn_pbeta", outcome.asn_pbeta);
    if (outcome.found) {
        j["aoql"] = outcome.aoql;
        j["aoql_p"] = outcome.aoql_p;
    }
    if (outcome.criterion == Criterion::BestFaktor) {
        Json rows = Json::array();
        for (std::size_t i = 0; i < outcome.faktors.size(); ++i) {
            const FaktorPlan& row = outcome.faktors[i];
            Json r;
            r["faktor"] = row.faktor;
            r["best"] = outcome.best_row && *outcome.best_row == i;
            r["plan"] = row.plan ? PlanJson(PlanSnapshot::Double(0, *row.plan)) : Json(nullptr);
            if (row.plan) {
                r["plan"].erase("N");
                r["asn_palpha"] = row.asn_palpha;
                r["asn_pbeta"] = row.asn_pbeta;
                r["L_palpha"] = row.L_palpha;
                r["L_pbeta"] = row.L_pbeta;
            }
            rows.push_back(r);
        }
        j["faktors"] = rows;
    }
    return j;
}

const std::vector<std::string>& CriterionColumns() {
    static const std::vector<std::string> columns = {"criterion", "pt", "pbar", "aoql_limit", "c", "ati_pbar", "L_pt"};
    return columns;
}

std::vector<std::string> CriterionFields(const UnattendedRequest& request, const UnattendedReport& report,
                                         bool decimal_comma) {
    std::vector<std::string> fields(CriterionColumns().size());
    if (request.mode != CalcMode::Criterion) return fields;
    fields[0] = CriterionName(request.criterion);
    const auto answered = [&report, decimal_comma](const char* name) -> std::string {
        for (const AnsweredPrompt& a : report.answered)
            if (NameOfPrompt(a.prompt) == name)
                return a.kind == ValueKind::Integer ? PlainInteger(static_cast<std::int64_t>(a.value))
                                                    : ShortestText(a.value, decimal_comma);
        return {};
    };
    fields[1] = answered("pt");
    fields[2] = answered("pbar");
    fields[3] = answered("aoql");
    fields[4] = answered("c");
    if (report.criterion) {
        if (report.criterion->ati_pbar) fields[5] = ShortestText(*report.criterion->ati_pbar, decimal_comma);
        if (report.criterion->L_pt) fields[6] = ShortestText(*report.criterion->L_pt, decimal_comma);
    }
    return fields;
}

void FillCriterionResults(const CriterionOutcome& outcome, std::vector<std::string>& results, bool decimal_comma) {
    const std::vector<std::string>& columns = ResultColumns();
    const auto set = [&](const char* column, const std::optional<double>& value) {
        if (!value) return;
        for (std::size_t i = 0; i < columns.size() && i < results.size(); ++i)
            if (columns[i] == column) results[i] = ShortestText(*value, decimal_comma);
    };
    set("L_palpha", outcome.L_palpha);
    set("L_pbeta", outcome.L_pbeta);
    set("effort_palpha", outcome.asn_palpha);
    set("effort_pbeta", outcome.asn_pbeta);
    if (!outcome.found) return;
    set("aoql", outcome.aoql);
    set("aoql_p", outcome.aoql_p);
}

}  // namespace stp::cli
