#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "cli/criteria_cli.h"
#include "cli/design_table.h"
#include "cli/model_report.h"
#include "cli/number_csv.h"
#include "cli/progress_line.h"
#include "cli/run_report.h"
#include "cli/stop_signals.h"
#include "cli/table_input.h"
#include "cli/usage.h"
#include "cli/standard_command.h"
#include "cli/switching_command.h"
#include "design/given_values_dialog.h"
#include "design/model_names.h"
#include "design/number_texts.h"
#include "design/prompt_text.h"
#include "design/result_file.h"
#include "design/unattended_run.h"

namespace stp::cli {

namespace {

constexpr const char* kRunCommand = "run";
constexpr const char* kTableCommand = "table";

// The end of "run --help": where the JSON report's fields are explained.
constexpr const char* kRunFooter =
    "Mit --json ein Objekt mit plan_kind, mode, print, design (die Eingaben), result, plan, measures und summary; "
    "jedes Feld erklärt README.md im Abschnitt \"Command line\" (--json).";

// Help texts of the values, by the name a prompt gives them.
const std::map<std::string, std::string>& ValueHelp() {
    static const std::map<std::string, std::string> help = {
        {"palpha", "Gutgrenze palpha (0 bis 1; Vorgabe 0.01)"},
        {"pbeta", "Schlechtgrenze pbeta (0 bis 1; Vorgabe 0.04)"},
        {"alpha", "Lieferantenrisiko alpha (0 bis 0.2; Vorgabe 0.05)"},
        {"beta", "Abnehmerrisiko beta (0 bis 0.2; Vorgabe 0.1)"},
        {"N", "Losumfang N (Vorgabe 4000; mit --model binomial oder poisson ohne Angabe kein Los)"},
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
        {"pt", "Grenzqualität pt des LTPD-Plans (0 bis 1; Vorgabe 0.04)"},
        {"pbar", "Prozessmittel pquer, bei dem der mittlere Prüfumfang am kleinsten ist (0 bis 1; Vorgabe 0.01)"},
        {"aoql", "Grenze des maximalen Durchschlupfs beim AOQL-Plan (0 bis 1; Vorgabe 0.02)"},
    };
    return help;
}

struct RunOptions {
    std::string plan = "single";
    std::string mode = "optimal";
    std::string print = "1";
    std::map<std::string, std::string> values;  // storage of every value option
    std::map<std::string, CLI::Option*> value_options;
    std::string out_dir;
    bool json = false;
    std::string model;  // empty: not given, the lot
    std::string criterion;  // a design criterion instead of --mode
};

struct TableOptions {
    std::string file;
    std::string threads;  // empty: one per processor
    std::string model;    // empty: not given; the rows' own or the lot
};

CalcMode ModeOf(const std::string& name) {
    if (name == "values") return CalcMode::IndividualValues;
    if (name == "table") return CalcMode::FunctionTables;
    return CalcMode::OptimalPlan;
}

// "--print 1|2|3" as the window's menu numbers its print levels.
PrintLevel PrintLevelOf(const std::string& print) {
    if (print == "3") return PrintLevel::Full;
    if (print == "2") return PrintLevel::Brief;
    return PrintLevel::None;
}

// The folder of "--out" must be there whether or not the run writes a file:
// a mistyped folder is the same mistake either way.
std::string MissingFolder(const std::string& out_dir) {
    if (out_dir.empty()) return {};
    std::error_code ec;
    if (std::filesystem::is_directory(out_dir, ec)) return {};
    const std::filesystem::path file = std::filesystem::path(out_dir) / "erg.txt";
    const std::string reason =
        std::filesystem::exists(out_dir, ec) ? "kein Ordner" : std::strerror(ec ? ec.value() : ENOENT);
    return "Die Ergebnisdatei kann nicht angelegt werden: " + FileInFolderText(file) + ": " + reason;
}

// What the command says when a signal stopped it.
std::string StoppedText(const char* what, int signal) {
    return std::string(what) + " abgebrochen: " + SignalText(signal) + ".";
}

void PrintSummary(std::ostream& out, const UnattendedReport& report) {
    for (const std::string& line : report.summary) out << line << '\n';
}

int RunCommand(const RunOptions& options, Console& console, StopSignals& signals) {
    if (const std::string missing = MissingFolder(options.out_dir); !missing.empty()) {
        console.err << missing << '\n';
        return kExitRunError;
    }
    UnattendedRequest request;
    request.kind = options.plan == "double" ? PlanKind::Double : PlanKind::Single;
    request.mode = ModeOf(options.mode);
    request.level = PrintLevelOf(options.print);
    request.measures = options.json;  // the summary lines need none
    request.model = ModelOption(options.model);
    for (const auto& [name, option] : options.value_options)
        if (option->count() > 0) request.given[name] = options.values.at(name);
    if (!options.criterion.empty()) {
        if (const auto refusal = ApplyCriterion(options.criterion, request)) {
            console.err << *refusal << '\n';
            return kExitRefused;
        }
    }

    RunState state;
    state.regional = console.regional;
    state.result_path = options.out_dir.empty() ? std::filesystem::path("erg.txt")
                                                : std::filesystem::path(options.out_dir) / "erg.txt";
    // "Abbrechen" of the command line: a signal. The report's own measures
    // after the run stop at it too.
    RunControl control;
    state.work.control = &control;
    const StopSignals::Watch watch(signals, control);
    const ActiveControlScope scope(&control);
    ProgressLine progress(console.err, console.err_is_terminal, control, state.Sep());
    // The message boxes of the window: shown as they come, the run goes on.
    const UnattendedReport report =
        UnattendedRun(state, request, [&](const std::string& text) { progress.Message(text); });
    progress.Stop();

    if (const int signal = signals.Received()) {
        // Stopped like "Abbrechen": the file holds the lines written until then.
        if (report.end == UnattendedEnd::Failed && state.result_written &&
            report.message.rfind("Fehler beim Schreiben", 0) == 0)
            console.err << report.message << '\n';
        std::string text = StoppedText("Rechnung", signal);
        if (state.result_written)
            text += " Die Ergebnisdatei " + FileInFolderText(state.result_path) +
                    " enthält die Zeilen, die bis dahin fertig waren.";
        console.err << text << '\n';
        return StoppedStatus(signal);
    }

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
        console.out << (options.model.empty() ? ReportJson(request, report) : ModelReportJson(request, report)).dump(2)
                    << '\n';
    else
        PrintSummary(console.out, report);
    return kExitFinished;
}

// The design columns of the result table, by the names of the input.
constexpr const char* kDesignColumns[] = {"palpha", "pbeta", "alpha", "beta", "N", "faktor"};

std::string DesignField(const UnattendedReport& report, const char* name, bool decimal_comma) {
    for (const AnsweredPrompt& a : report.answered)
        if (NameOfPrompt(a.prompt) == name)
            return a.kind == ValueKind::Integer ? PlainInteger(static_cast<std::int64_t>(a.value))
                                                : ShortestText(a.value, decimal_comma);
    return {};
}

void WriteRow(std::ostream& out, const std::vector<std::string>& fields, char separator) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        out << (i ? std::string(1, separator) : std::string()) << CsvField(fields[i], separator);
    out << "\r\n";
}

// The processors of this machine, as many workers as a table takes unless
// told otherwise.
unsigned Processors() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads); }

int TableCommand(const TableOptions& options, Console& console, StopSignals& signals) {
    const TableInput input = ReadTableInput(options.file);
    switch (input.outcome) {
        case TableInput::Outcome::Unreadable:
            console.err << "Die Entwurfstabelle kann nicht gelesen werden: " << EchoedValue(options.file) << ": "
                        << input.reason << '\n';
            return kExitRunError;
        case TableInput::Outcome::TooLarge:
            console.err << options.file << ":" << PlainInteger(input.line > 0 ? input.line : 1) << ": "
                        << input.reason << '\n';
            return kExitRefused;
        case TableInput::Outcome::Read:
            break;
    }
    std::istringstream in(input.text);
    const DesignTable table = ReadDesignTable(in, ModelOption(options.model));
    if (!table.header_error.empty()) {
        console.err << options.file << ":1: " << table.header_error << '\n';
        return kExitRefused;
    }
    const TableDialect& dialect = table.dialect;
    // The values of a table with decimal commas are read with them, whatever
    // the region says.
    RegionalSettings regional = console.regional;
    if (dialect.decimal_comma) regional.decimal_separator = ",";

    // The model column only where the table or the command chose a model.
    const bool model_column = table.model_column || !options.model.empty();
    std::vector<std::string> header = {"line", "plan"};
    if (model_column) header.push_back("model");
    header.insert(header.end(), std::begin(kDesignColumns), std::end(kDesignColumns));
    header.insert(header.end(), ResultColumns().begin(), ResultColumns().end());
    if (table.criteria) header.insert(header.end(), CriterionColumns().begin(), CriterionColumns().end());
    WriteRow(console.out, header, dialect.separator);

    bool any_bad = false;
    bool progress_shown = false;
    const auto clear_progress = [&] {
        if (!progress_shown) return;
        console.err << "\r\x1b[K";
        progress_shown = false;
    };
    const auto emit = [&](std::size_t index, const UnattendedReport& report) {
        const DesignRow& row = table.rows[index];
        const std::string where = options.file + ":" + PlainInteger(row.line) + ": ";
        clear_progress();
        for (const std::string& message : report.messages) console.err << where << message << '\n';
        if (report.end != UnattendedEnd::Finished) {
            any_bad = true;
            if (!report.message_shown) console.err << where << report.message << '\n';
            return;
        }
        std::vector<std::string> fields = {PlainInteger(row.line), PlanKindName(row.request.kind)};
        if (model_column) fields.push_back(ModelKey(row.request.model));
        for (const char* name : kDesignColumns) fields.push_back(DesignField(report, name, dialect.decimal_comma));
        std::vector<std::string> results = ModelResultFields(row.request, report, dialect.decimal_comma);
        if (report.criterion) FillCriterionResults(*report.criterion, results, dialect.decimal_comma);
        fields.insert(fields.end(), results.begin(), results.end());
        if (table.criteria) {
            const std::vector<std::string> criterion = CriterionFields(row.request, report, dialect.decimal_comma);
            fields.insert(fields.end(), criterion.begin(), criterion.end());
        }
        WriteRow(console.out, fields, dialect.separator);
        // Each row as it is done: a reader at the other end of a pipe gets
        // it then, and a full disk is known at once.
        console.out.flush();
    };
    const auto progress = [&](std::size_t done, std::size_t total) {
        if (!console.err_is_terminal) return;
        console.err << "\rZeile " << done << " von " << total << " berechnet" << std::flush;
        progress_shown = done < total;
        if (done == total) console.err << "\r\x1b[K" << std::flush;
    };
    TableStop stop;
    stop.signals = &signals;
    stop.output_failed = [&] { return !console.out; };
    stop.notice = [&](const std::string& text) {
        clear_progress();
        console.err << text << '\n';
    };
    const unsigned threads = options.threads.empty() ? Processors()
                                                     : static_cast<unsigned>(*ParseIntegerText(options.threads));
    const std::size_t emitted = RunDesignTable(table.rows, threads, regional, emit, progress, stop);
    clear_progress();
    if (!console.out) return kExitRunError;  // said by the caller
    if (const int signal = signals.Received()) {
        console.err << StoppedText("Tabelle", signal) << " Ausgegeben sind die Zeilen bis zur Zeile "
                    << PlainInteger(emitted > 0 ? table.rows[emitted - 1].line : 1) << " der Entwurfstabelle ("
                    << emitted << " von " << table.rows.size() << " Entwürfen).\n";
        return StoppedStatus(signal);
    }
    return any_bad ? kExitRefused : kExitFinished;
}

// What the command line offers: the commands by name.
std::string CommandList(const CLI::App& app) {
    std::string list;
    for (const CLI::App* command : app.get_subcommands({}))
        list += (list.empty() ? "" : ", ") + command->get_name();
    return list;
}

// Standard output that cannot take the output (a full disk, a closed
// pipe's file) loses it: the command says so and fails.
int CheckedOutput(int status, Console& console) {
    console.out.flush();
    if (console.out) return status;
    const int error = errno;
    console.err << "Fehler beim Schreiben der Standardausgabe: " << std::strerror(error ? error : EIO) << '\n';
    return status == kExitFinished || status == kExitRefused || status == kExitRunError ? kExitRunError : status;
}

}  // namespace

bool IsCommandLine(int argc, const char* const* argv) {
    // A command word, known or not, is for the command line: only options
    // (or nothing) open the window.
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string first = argv[1];
    return !first.empty() && first[0] != '-';
}

namespace {

int ParseAndRun(int argc, const char* const* argv, Console& console) {
    CLI::App app{"Stichprobenplaner ohne Fenster: Prüfpläne aus Vorgaben berechnen.", "stichprobenplaner"};
    app.require_subcommand(1);

    RunOptions run_options;
    CLI::App* run = app.add_subcommand(kRunCommand, "Eine Rechnung wie im Fenster; nicht angegebene Werte "
                                                    "nehmen die Vorgabe der Eingabe.");
    run->add_option("--plan", run_options.plan, "Planart")
        ->check(CLI::IsMember({"single", "double"}))
        ->capture_default_str();
    CLI::Option* mode =
        run->add_option("--mode", run_options.mode, "optimal: Optimaler Plan, values: Einzelwerte, table: Funktionen")
            ->check(CLI::IsMember({"optimal", "values", "table"}))
            ->capture_default_str();
    run->add_option("--criterion", run_options.criterion,
                    "Entwurfskriterium statt --mode: ltpd (LTPD-Plan), aoql (AOQL-Plan), fixed-c (Annahmezahl "
                    "vorgegeben), best-faktor (Doppelplan mit bestem Faktor); --faktor best: bester Faktor 1 bis 5")
        ->check(CLI::IsMember(CriterionNames()))
        ->excludes(mode)
        ->option_text("NAME");
    run->add_option("--print", run_options.print, "Druck: 1 kein, 2 wenig, 3 vollständig")
        ->check(CLI::Validator([](std::string& v) { return OneOf(v, {"1", "2", "3"}); }, ""))
        ->capture_default_str();
    for (const PromptName& p : PromptNames()) {
        const std::string name = p.name;
        run_options.values[name];
        run_options.value_options[name] =
            run->add_option("--" + name, run_options.values[name], ValueHelp().at(name))->option_text("WERT");
    }
    run->add_option("--out", run_options.out_dir, "Verzeichnis für \"erg.txt\" (Vorgabe: aktuelles Verzeichnis)");
    run->add_flag("--json", run_options.json, "ein JSON-Objekt statt der Zusammenfassung");
    run->add_option("--model", run_options.model,
                    "Modell: hypergeometric (Los, Vorgabe), binomial (Prozess), poisson (Fehler je Einheit)")
        ->check(CLI::Validator([](std::string& v) { return OneOf(v, ModelKeys()); }, ""));
    run->footer(kRunFooter);

    TableOptions table_options;
    CLI::App* table = app.add_subcommand(kTableCommand, "Optimale Pläne für eine Tabelle von Entwürfen (CSV).");
    table->add_option("DATEI", table_options.file,
                      "CSV mit Kopfzeile: plan, palpha, pbeta, alpha, beta, N, faktor; \"-\" liest die "
                      "Standardeingabe")
        ->required()
        ->type_name("");
    table->add_option("--threads", table_options.threads,
                      "Anzahl paralleler Rechnungen, 1 bis " + std::to_string(kMaxThreads) +
                          " (Vorgabe: die Prozessoren dieses Rechners)")
        ->option_text("ANZAHL")
        ->check(CLI::Validator([](std::string& v) { return IntegerInRange(v, 1, kMaxThreads); }, ""));
    table->add_option("--model", table_options.model, "Modell der Zeilen ohne eigenes (Spalte model)")
        ->check(CLI::Validator([](std::string& v) { return OneOf(v, ModelKeys()); }, ""));

    StandardOptions standard_options;
    CLI::App* standard = AddStandardCommand(app, standard_options);
    SwitchingOptions switching_options;
    CLI::App* switching = AddSwitchingCommand(app, switching_options);
    PrepareUsage(app);

    const std::vector<std::string> args = UsageArguments(argc, argv);
    const auto usage_error = [&](const std::string& command, const std::string& text) {
        console.err << "stichprobenplaner " << command << (command.empty() ? "" : ": ") << text
                    << "\nHilfe: stichprobenplaner " << (command.empty() ? "" : command + " ") << "--help\n";
        return kExitUsage;
    };
    // An unknown command word starts no window: it says what there is.
    CLI::App* command = nullptr;
    for (CLI::App* known : app.get_subcommands({}))
        if (args.size() > 1 && known->get_name() == args[1]) command = known;
    if (!command) {
        console.err << "stichprobenplaner: unbekannter Befehl " << EchoedValue(args.size() > 1 ? args[1] : "")
                    << "\nBefehle: " << CommandList(app)
                    << " (Optionen je Befehl: stichprobenplaner BEFEHL --help; ohne Befehl öffnet sich das "
                       "Fenster)\n";
        return kExitUsage;
    }
    if (const std::string swallowed = OptionWithoutValue(*command, args); !swallowed.empty())
        return usage_error(command->get_name(), swallowed);

    std::vector<const char*> parsed;
    for (const std::string& a : args) parsed.push_back(a.c_str());
    try {
        app.parse(static_cast<int>(parsed.size()), parsed.data());
    } catch (const CLI::CallForHelp&) {
        console.out << command->help("stichprobenplaner");
        return kExitFinished;
    } catch (const CLI::ParseError& e) {
        return usage_error(command->get_name(), UsageErrorText(e));
    }

    StopSignals signals;
    int status = kExitFinished;
    if (run->parsed()) {
        status = RunCommand(run_options, console, signals);
    } else if (standard->parsed()) {
        status = StandardCommand(standard_options, console);
    } else if (switching->parsed()) {
        status = SwitchingCommand(switching_options, console);
    } else if (table->parsed()) {
        status = TableCommand(table_options, console, signals);
    }
    return CheckedOutput(status, console);
}

}  // namespace

int CommandLineMain(int argc, const char* const* argv, Console& console) {
    // Whatever fails on the way reaches the user as a message and a status,
    // never as an abort.
    try {
        return ParseAndRun(argc, argv, console);
    } catch (const std::bad_alloc&) {
        console.err << "Nicht genug Speicher für diese Rechnung.\n";
    } catch (const std::exception& e) {
        console.err << "Fehler: " << e.what() << '\n';
    } catch (...) {
        console.err << "Fehler: unbekannte Ausnahme\n";
    }
    return kExitRunError;
}

}  // namespace stp::cli
