#include "cli/standard_command.h"

#include <CLI/CLI.hpp>

#include "cli/model_report.h"
#include "cli/run_report.h"
#include "cli/standard_json.h"
#include "design/model_names.h"
#include "design/model_run.h"
#include "design/number_texts.h"
#include "design/prompt_text.h"
#include "design/run_error.h"

namespace stp::cli {

namespace {

using Json = nlohmann::ordered_json;

Severity SeverityOption(const std::string& text) {
    if (text == "tightened") return Severity::Tightened;
    if (text == "reduced") return Severity::Reduced;
    return Severity::Normal;
}

// The lot size of "--N": a whole number of at least 1.
std::optional<std::int32_t> LotSizeOption(const std::string& text, Console& console) {
    const std::string& sep = console.regional.decimal_separator;
    if (const std::optional<std::string> why = PromptTextRefusal(text, ValueKind::Integer, 0, 0, sep)) {
        console.err << "--N " << text << ": " << *why << '\n';
        return std::nullopt;
    }
    const std::int32_t N = *ParseIntegerText(text);
    if (N < 1) {
        console.err << "--N " << text << ": der Losumfang muss mindestens 1 sein\n";
        return std::nullopt;
    }
    return N;
}

// The consumer's quality of "--pbeta", a fraction nonconforming from 0 to 1.
std::optional<double> ConsumerQualityOption(const std::string& text, Console& console) {
    const std::string& sep = console.regional.decimal_separator;
    if (const std::optional<std::string> why = PromptTextRefusal(text, ValueKind::Real, 0, 1, sep)) {
        console.err << "--pbeta " << text << ": " << *why << '\n';
        return std::nullopt;
    }
    return ParseRealText(text, sep);
}

// The measures without the values at the consumer's quality.
void DropConsumerPoint(Json& measures) {
    for (const char* key : {"pbeta", "L_pbeta", "effort_pbeta", "curtailed_effort_pbeta"}) measures.erase(key);
}

}  // namespace

CLI::App* AddStandardCommand(CLI::App& app, StandardOptions& options) {
    CLI::App* cmd = app.add_subcommand(kStandardCommand,
                                       "Prüfplan nach MIL-STD-105E / ISO 2859-1 / ANSI Z1.4 für einen Losumfang, mit "
                                       "seinen exakten Kenngrößen.");
    cmd->add_option("--N", options.N, "Losumfang N")->required()->option_text("WERT");
    cmd->add_option("--level", options.level, "Prüfniveau: S-1, S-2, S-3, S-4, I, II, III")->capture_default_str();
    cmd->add_option("--aql", options.aql, "AQL, eine Spalte der Tabellen (0.010 bis 1000)")->required()->option_text("WERT");
    cmd->add_option("--severity", options.severity, "Prüfschärfe")
        ->check(CLI::IsMember({"normal", "tightened", "reduced"}))
        ->capture_default_str();
    cmd->add_option("--plan", options.plan, "Planart")->check(CLI::IsMember({"single", "double"}))->capture_default_str();
    cmd->add_option("--pbeta", options.pbeta, "Schlechtgrenze pbeta: L auch bei diesem Anteil fehlerhafter Einheiten")
        ->option_text("WERT");
    cmd->add_flag("--json", options.json, "ein JSON-Objekt statt des Textes");
    cmd->add_option("--model", options.model,
                    "Modell der Kenngrößen: hypergeometric (Los, Vorgabe), binomial (Prozess), poisson (Fehler je "
                    "Einheit)")
        ->check(CLI::IsMember(ModelKeys()));
    return cmd;
}

int StandardCommand(const StandardOptions& options, Console& console) {
    const std::optional<std::int32_t> N = LotSizeOption(options.N, console);
    if (!N) return kExitRefused;
    const std::optional<InspectionLevel> level = LevelOption(options.level, console.err);
    if (!level) return kExitRefused;
    const std::optional<int> aql = AqlOption(options.aql, console.err);
    if (!aql) return kExitRefused;
    std::optional<double> pbeta;
    if (!options.pbeta.empty()) {
        pbeta = ConsumerQualityOption(options.pbeta, console);
        if (!pbeta) return kExitRefused;
    }

    const StandardRequest request{*N, *level, *aql, SeverityOption(options.severity), PlanKindOption(options.plan)};
    const StandardLookup lookup = LookUpStandardPlan(request);
    std::optional<PlanMeasures> measures;
    const std::optional<std::string> no_measures = WhyNoMeasures(lookup);
    if (!no_measures) {
        const double palpha = AqlFraction(*aql);
        Workspace ws;
        ws.SizeFor(*N);
        try {
            measures = IsProcessModel(ModelOption(options.model))
                           ? MeasurePlanUnder(ModelOption(options.model), *SnapshotOf(lookup), palpha,
                                              pbeta.value_or(palpha))
                           : MeasurePlan(ws, *SnapshotOf(lookup), palpha, pbeta.value_or(palpha));
        } catch (const RunError& e) {
            console.err << e.what() << '\n';
            return kExitRunError;
        }
    }

    const std::string& sep = console.regional.decimal_separator;
    if (options.json) {
        Json j;
        j["N"] = request.N;
        j["level"] = std::string(InspectionLevelName(request.level));
        j["aql"] = std::string(AqlColumnText(request.aql_column));
        j["severity"] = SeverityName(request.severity);
        j["plan_kind"] = PlanKindName(request.kind);
        AddLookupJson(j, lookup);
        if (measures) {
            Json m = MeasuresJson(*measures);
            if (!pbeta) DropConsumerPoint(m);
            j["measures"] = m;
        } else {
            j["measures"] = nullptr;
            j["measures_error"] = *no_measures;
        }
        Json explanation = Json::array();
        for (const std::string& line : ExplainLookup(lookup, ".")) explanation.push_back(line);
        j["explanation"] = explanation;
        if (!options.model.empty()) j = WithModel(j, ModelOption(options.model), "plan_kind");
        console.out << j.dump(2) << '\n';
    } else {
        for (const std::string& line : ExplainLookup(lookup, sep)) console.out << line << '\n';
        if (!options.model.empty()) console.out << ModelLine(ModelOption(options.model)) << '\n';
        if (measures) {
            for (const std::string& line : StandardMeasureLines(*measures, pbeta.has_value(), sep))
                console.out << line << '\n';
        } else {
            console.out << *no_measures << '\n';
        }
    }
    console.out.flush();
    return kExitFinished;
}

}  // namespace stp::cli
