#include "cli/switching_command.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_report.h"
#include "cli/table_input.h"
#include "cli/standard_json.h"
#include "design/lot_history.h"
#include "design/number_texts.h"

namespace stp::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string DecisionName(LotDecision decision) {
    switch (decision) {
        case LotDecision::AcceptedInGap:
            return "accepted_in_gap";
        case LotDecision::Rejected:
            return "rejected";
        case LotDecision::Accepted:
            break;
    }
    return "accepted";
}

std::string LimitKindName(LimitNumber::Kind kind) {
    switch (kind) {
        case LimitNumber::Kind::MoreLots:
            return "more_lots";
        case LimitNumber::Kind::NotTabulated:
            return "not_tabulated";
        case LimitNumber::Kind::Number:
            break;
    }
    return "number";
}

// The severity a switch leads to.
Severity SwitchTarget(SwitchRule rule, Severity from) {
    switch (rule) {
        case SwitchRule::NormalToTightened:
        case SwitchRule::Discontinued:
            return Severity::Tightened;
        case SwitchRule::NormalToReduced:
            return Severity::Reduced;
        case SwitchRule::TightenedToNormal:
        case SwitchRule::ReducedToNormalRejected:
        case SwitchRule::ReducedToNormalGap:
            return Severity::Normal;
        case SwitchRule::None:
            break;
    }
    return from;
}

Json LotJson(const ReplayedLot& lot) {
    Json j;
    j["lot"] = lot.result.lot;
    j["line"] = lot.result.line;
    j["N"] = lot.result.N;
    j["defects1"] = lot.result.defects1;
    j["defects2"] = lot.result.defects2 ? Json(*lot.result.defects2) : Json(nullptr);
    j["severity"] = SeverityName(lot.severity);
    j["resumed"] = lot.resumed;
    AddLookupJson(j, lot.lookup);
    j["units"] = lot.units;
    j["defects"] = lot.defects;
    j["decision"] = DecisionName(lot.decision);
    if (lot.reduced) {
        const ReducedConditions& c = *lot.reduced;
        j["reduced_conditions"] = {{"lots", c.lots},
                                   {"units", c.units},
                                   {"defects", c.defects},
                                   {"limit_kind", LimitKindName(c.limit.kind)},
                                   {"limit", c.limit.kind == LimitNumber::Kind::Number ? Json(c.limit.value)
                                                                                      : Json(nullptr)},
                                   {"met", c.met}};
    }
    if (lot.rule == SwitchRule::None) {
        j["switch"] = nullptr;
    } else {
        j["switch"] = {{"rule", RuleParagraph(lot.rule)},
                       {"to", SeverityName(SwitchTarget(lot.rule, lot.severity))},
                       {"discontinued", lot.rule == SwitchRule::Discontinued}};
    }
    return j;
}

Json ReplayJson(const SwitchingReplay& replay) {
    Json j;
    j["level"] = std::string(InspectionLevelName(replay.scheme.level));
    j["aql"] = std::string(AqlColumnText(replay.scheme.aql_column));
    j["plan_kind"] = PlanKindName(replay.scheme.kind);
    j["reduced_allowed"] = replay.scheme.reduced_allowed;
    Json lots = Json::array();
    for (const ReplayedLot& lot : replay.lots) lots.push_back(LotJson(lot));
    j["lots"] = lots;
    Json next;
    next["severity"] = SeverityName(replay.next_severity);
    next["discontinued"] = replay.discontinued;
    if (replay.next_plan) {
        next["N"] = replay.next_plan->request.N;
        AddLookupJson(next, *replay.next_plan);
    }
    j["next"] = next;
    return j;
}

}  // namespace

CLI::App* AddSwitchingCommand(CLI::App& app, SwitchingOptions& options) {
    CLI::App* cmd = app.add_subcommand(kSwitchingCommand,
                                       "Die Umschaltregeln über eine Losfolge: je Los Prüfschärfe, Plan, Entscheidung "
                                       "und Umschaltung, zuletzt der Plan für das nächste Los.");
    cmd->add_option("DATEI", options.file, "CSV mit Kopfzeile: lot, N, defects1, defects2")->required();
    cmd->add_option("--level", options.level, "Prüfniveau: S-1, S-2, S-3, S-4, I, II, III")->capture_default_str();
    cmd->add_option("--aql", options.aql, "AQL, eine Spalte der Tabellen (0.010 bis 1000)")->required()->option_text("WERT");
    cmd->add_option("--plan", options.plan, "Planart")->check(CLI::IsMember({"single", "double"}))->capture_default_str();
    cmd->add_option("--reduced-allowed", options.reduced_allowed,
                    "Fertigung stetig und reduzierte Prüfung von der zuständigen Stelle gewünscht")
        ->check(CLI::IsMember({"yes", "no"}))
        ->capture_default_str();
    cmd->add_flag("--json", options.json, "ein JSON-Objekt statt des Textes");
    return cmd;
}

int SwitchingCommand(const SwitchingOptions& options, Console& console) {
    const std::optional<InspectionLevel> level = LevelOption(options.level, console.err);
    if (!level) return kExitRefused;
    const std::optional<int> aql = AqlOption(options.aql, console.err);
    if (!aql) return kExitRefused;

    const auto unreadable = [&](const std::string& why) {
        console.err << "Die Losfolge kann nicht gelesen werden: \"" << options.file << "\": " << why << '\n';
        return kExitRunError;
    };
    // a directory, a device or a named pipe is no history; a file of
    // gigabytes is read no further than the bounds of a table
    const TableInput input = ReadTableInput(options.file);
    if (input.outcome == TableInput::Outcome::Unreadable) return unreadable(input.reason);
    if (input.outcome == TableInput::Outcome::TooLarge) {
        console.err << options.file << ':' << PlainInteger(input.line > 0 ? input.line : 1) << ": " << input.reason
                    << '\n';
        return kExitRefused;
    }
    std::istringstream in(input.text);
    SwitchingReplay replay;
    try {
        const std::vector<LotResult> lots = ReadLotHistory(in);
        replay = ReplaySwitching({*level, *aql, PlanKindOption(options.plan), options.reduced_allowed == "yes"}, lots);
    } catch (const HistoryError& e) {
        console.err << options.file << ':' << PlainInteger(e.Line()) << ": " << e.what() << '\n';
        return kExitRefused;
    }

    if (options.json) {
        console.out << ReplayJson(replay).dump(2) << '\n';
    } else {
        for (const std::string& line : ReplayLines(replay, console.regional.decimal_separator))
            console.out << line << '\n';
    }
    console.out.flush();
    return kExitFinished;
}

}  // namespace stp::cli
