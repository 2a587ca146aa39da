#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "cli/design_table.h"
#include "cli/number_csv.h"
#include "cli/run_report.h"
#include "cli/standard_command.h"
#include "cli/switching_command.h"
#include "design/number_texts.h"
#include "design/unattended_run.h"

namespace stp::cli {

namespace {

constexpr const char* kRunCommand = "run";
constexpr const char* kTableCommand = "table";

// Help texts of the values, by the name a prompt gives them.
const std::map<std::string, std::string>& ValueHelp() {
    static const std::map<std::string, std::string> help = {
        {"palpha", "Gutgrenze palpha (0 bis 1; Vorgabe 0.01)"},
        {"pbeta", "Schlechtgrenze pbeta (0 bis 1; Vorgabe 0.04)"},
        {"alpha", "Lieferantenrisiko alpha (0 bis 0.2; Vorgabe 0.05)"},
        {"beta", "Abnehmerrisiko beta (0 bis 0.2; Vorgabe 0.1)"},
        {"N", "Losumfang N (Vorgabe 4000)"},
        {"faktor", "n2 = faktor * n1 beim optimalen Doppelplan (1 bis 10; Vorgabe 1)"},
        {"n", "Stichprobenumfang n des Einfachplans"},
        {"c", "Annahmezahl c des Einfachplans"},
        {"n1", "erster Stichprobenumfang n1"},
        {"n2", "zweiter Stichprobenumfang n2"},
        {"c1", "Annahmezahl c1 nach der ersten Stichprobe"},
        {"c2", "Rückweisung nach der ersten Stichprobe über c2"},
        {"c3", "Annahmezahl c3 nach beiden Stichproben"},
        {"endwert", "letzter Wert p der Funktionstabelle (Vorgabe 0.5)"},
        {"nstuetz", "Anzahl Stützstellen der Funktionstabelle (Vorgabe 200)"},
    };
    return help;
}

struct RunOptions {
    std::string plan = "single";
    std::string mode = "optimal";
    int print = 1;
    std::map<std::string, std::string> values;  // storage of every value option
    std::map<std::string, CLI::Option*> value_options;
    std::string out_dir;
    bool json = false;
};

struct TableOptions {
    std::string file;
    unsigned threads = 0;  // 0: one per core
};

CalcMode ModeOf(const std::string& name) {
    if (name == "values") return CalcMode::IndividualValues;
    if (name == "table") return CalcMode::FunctionTables;
    return CalcMode::OptimalPlan;
}

// "--print 1|2|3" as the window's menu numbers its print levels.
PrintLevel PrintLevelOf(int print) {
    if (print == 3) return PrintLevel::Full;
    if (print == 2) return PrintLevel::Brief;
    return PrintLevel::None;
}

void PrintSummary(std::ostream& out, const UnattendedReport& report) {
    for (const std::string& line : report.summary) out << line << '\n';
}

int RunCommand(const RunOptions& options, Console& console) {
    UnattendedRequest request;
    request.kind = options.plan == "double" ? PlanKind::Double : PlanKind::Single;
    request.mode = ModeOf(options.mode);
    request.level = PrintLevelOf(options.print);
    request.measures = options.json;  // the summary lines need none
    for (const auto& [name, option] : options.value_options)
        if (option->count() > 0) request.given[name] = options.values.at(name);

    RunState state;
    state.regional = console.regional;
    state.result_path = options.out_dir.empty() ? std::filesystem::path("erg.txt")
                                                : std::filesystem::path(options.out_dir) / "erg.txt";
    // The message boxes of the window: shown as they come, the run goes on.
    const UnattendedReport report =
        UnattendedRun(state, request, [&](const std::string& text) { console.err << text << '\n'; });

    switch (report.end) {
        case UnattendedEnd::Refused:
            // A refusal by the run itself was already shown as its message.
            if (!report.message_shown) console.err << report.message << '\n';
            return kExitRefused;
        case UnattendedEnd::Failed:
            console.err << report.message << '\n';
            return kExitRunError;
        case UnattendedEnd::Finished:
            break;
    }
    if (options.json)
        console.out << ReportJson(request, report).dump(2) << '\n';
    else
        PrintSummary(console.out, report);
    console.out.flush();
    return kExitFinished;
}

// The design columns of the result table, by the names of the input.
constexpr const char* kDesignColumns[] = {"palpha", "pbeta", "alpha", "beta", "N", "faktor"};

std::string DesignField(const UnattendedReport& report, const char* name) {
    for (const AnsweredPrompt& a : report.answered)
        if (NameOfPrompt(a.prompt) == name)
            return a.kind == ValueKind::Integer ? PlainInteger(static_cast<std::int64_t>(a.value))
                                                : ShortestText(a.value);
    return {};
}

void WriteRow(std::ostream& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << CsvField(fields[i]);
    out << "\r\n";
}

int TableCommand(const TableOptions& options, Console& console) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) {
        const int error = errno;
        console.err << "Die Entwurfstabelle kann nicht gelesen werden: \"" << options.file
                    << "\": " << std::strerror(error ? error : ENOENT) << '\n';
        return kExitRunError;
    }
    const DesignTable table = ReadDesignTable(in);
    if (!table.header_error.empty()) {
        console.err << options.file << ":1: " << table.header_error << '\n';
        return kExitRefused;
    }

    std::vector<std::string> header = {"line", "plan"};
    header.insert(header.end(), std::begin(kDesignColumns), std::end(kDesignColumns));
    header.insert(header.end(), ResultColumns().begin(), ResultColumns().end());
    WriteRow(console.out, header);

    bool any_bad = false;
    bool progress_shown = false;
    const auto emit = [&](std::size_t index, const UnattendedReport& report) {
        const DesignRow& row = table.rows[index];
        const std::string where = options.file + ":" + PlainInteger(row.line) + ": ";
        if (progress_shown) {
            console.err << "\r\x1b[K";
            progress_shown = false;
        }
        for (const std::string& message : report.messages) console.err << where << message << '\n';
        if (report.end != UnattendedEnd::Finished) {
            any_bad = true;
            if (!report.message_shown) console.err << where << report.message << '\n';
            return;
        }
        std::vector<std::string> fields = {PlainInteger(row.line), PlanKindName(row.request.kind)};
        for (const char* name : kDesignColumns) fields.push_back(DesignField(report, name));
        const std::vector<std::string> results = ResultFields(report);
        fields.insert(fields.end(), results.begin(), results.end());
        WriteRow(console.out, fields);
    };
    const auto progress = [&](std::size_t done, std::size_t total) {
        if (!console.err_is_terminal) return;
        console.err << "\rZeile " << done << " von " << total << " berechnet" << std::flush;
        progress_shown = done < total;
        if (done == total) console.err << "\r\x1b[K" << std::flush;
    };
    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    RunDesignTable(table.rows, threads, console.regional, emit, progress);
    console.out.flush();
    return any_bad ? kExitRefused : kExitFinished;
}

}  // namespace

bool IsCommandLine(int argc, const char* const* argv) {
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string command = argv[1];
    return command == kRunCommand || command == kTableCommand || command == kStandardCommand ||
           command == kSwitchingCommand;
}

int CommandLineMain(int argc, const char* const* argv, Console& console) {
    CLI::App app{"Stichprobenplaner ohne Fenster: Prüfpläne aus Vorgaben berechnen.", "stichprobenplaner"};
    app.require_subcommand(1);

    RunOptions run_options;
    CLI::App* run = app.add_subcommand(kRunCommand, "Eine Rechnung wie im Fenster; nicht angegebene Werte "
                                                    "nehmen die Vorgabe der Eingabe.");
    run->add_option("--plan", run_options.plan, "Planart")
        ->check(CLI::IsMember({"single", "double"}))
        ->capture_default_str();
    run->add_option("--mode", run_options.mode, "optimal: Optimaler Plan, values: Einzelwerte, table: Funktionen")
        ->check(CLI::IsMember({"optimal", "values", "table"}))
        ->capture_default_str();
    run->add_option("--print", run_options.print, "Druck: 1 kein, 2 wenig, 3 vollständig")
        ->check(CLI::Range(1, 3))
        ->capture_default_str();
    for (const PromptName& p : PromptNames()) {
        const std::string name = p.name;
        run_options.values[name];
        run_options.value_options[name] =
            run->add_option("--" + name, run_options.values[name], ValueHelp().at(name))->option_text("WERT");
    }
    run->add_option("--out", run_options.out_dir, "Verzeichnis für \"erg.txt\" (Vorgabe: aktuelles Verzeichnis)");
    run->add_flag("--json", run_options.json, "ein JSON-Objekt statt der Zusammenfassung");

    TableOptions table_options;
    CLI::App* table = app.add_subcommand(kTableCommand, "Optimale Pläne für eine Tabelle von Entwürfen (CSV).");
    table->add_option("file", table_options.file, "CSV mit Kopfzeile: plan, palpha, pbeta, alpha, beta, N, faktor")
        ->required();
    table->add_option("--threads", table_options.threads, "Anzahl paralleler Rechnungen (Vorgabe: alle Kerne)")
        ->check(CLI::PositiveNumber);

    StandardOptions standard_options;
    CLI::App* standard = AddStandardCommand(app, standard_options);
    SwitchingOptions switching_options;
    CLI::App* switching = AddSwitchingCommand(app, switching_options);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e, console.out, console.err);
        return status == 0 ? kExitFinished : kExitUsage;
    }
    if (run->parsed()) return RunCommand(run_options, console);
    if (standard->parsed()) return StandardCommand(standard_options, console);
    if (switching->parsed()) return SwitchingCommand(switching_options, console);
    return TableCommand(table_options, console);
}

}  // namespace stp::cli
