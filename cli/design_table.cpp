#include "cli/design_table.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/criteria_cli.h"
#include "cli/stop_signals.h"
#include "design/model_names.h"
#include "design/number_texts.h"

namespace stp::cli {

namespace {

// The columns a design table may have, as the prompts name their values.
constexpr const char* kPlanColumn = "plan";
constexpr const char* kModelColumn = "model";
constexpr const char* kValueColumns[] = {"palpha", "pbeta", "alpha", "beta", "N", "faktor"};
// The columns of the design criteria: which one, and the values only they ask.
constexpr const char* kCriterionColumn = "criterion";
constexpr const char* kCriterionValueColumns[] = {"pt", "pbar", "aoql", "c"};

struct Record {
    std::int64_t line = 0;
    std::vector<std::string> fields;
    std::string error;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The separator of the header row: a semicolon (spreadsheets under a comma
// locale), a tab, or else a comma.
// The first line that is not blank: the header row.
std::string FirstLine(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string::npos) return line;
        start = end + 1;
    }
    return {};
}

char SeparatorOf(const std::string& text) {
    const std::string first_line = FirstLine(text);
    if (first_line.find(';') != std::string::npos) return ';';
    if (first_line.find('\t') != std::string::npos) return '\t';
    return ',';
}

// Splits the text into records of fields. A quoted field may hold the
// separator, line breaks and "" for a quote.
std::vector<Record> SplitRecords(const std::string& text, char sep) {
    std::vector<Record> records;
    std::int64_t line = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        Record record;
        record.line = line;
        std::string field;
        bool ended = false;
        while (!ended) {
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                bool closed = false;
                while (pos < text.size()) {
                    const char ch = text[pos++];
                    if (ch == '"') {
                        if (pos < text.size() && text[pos] == '"') {
                            field += '"';
                            ++pos;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (ch == '\n') ++line;
                    field += ch;
                }
                if (!closed && record.error.empty()) record.error = "Anführungszeichen nicht geschlossen";
            }
            while (pos < text.size() && text[pos] != sep && text[pos] != '\n') field += text[pos++];
            if (!field.empty() && field.back() == '\r' && (pos >= text.size() || text[pos] == '\n')) field.pop_back();
            record.fields.push_back(std::move(field));
            field.clear();
            if (pos >= text.size()) {
                ended = true;
            } else if (text[pos] == sep) {
                ++pos;
            } else {  // '\n'
                ++pos;
                ++line;
                ended = true;
            }
        }
        const bool blank = record.error.empty() && std::all_of(record.fields.begin(), record.fields.end(),
                                                               [](const std::string& f) { return Trimmed(f).empty(); });
        if (!blank) records.push_back(std::move(record));
    }
    return records;
}

// Which decimal mark the numbers of the table show: nothing when none has
// one, else whether the first to show one takes a comma.
std::optional<bool> DecimalCommaOf(const std::vector<Record>& records) {
    for (auto it = records.begin() + 1; it < records.end(); ++it)
        for (const std::string& raw : it->fields) {
            const std::string field = Trimmed(raw);
            const std::size_t mark = field.find_first_of(",.");
            if (mark == std::string::npos || mark + 1 >= field.size()) continue;
            if (!std::isdigit(static_cast<unsigned char>(field[mark + 1]))) continue;
            if (mark > 0 && !std::isdigit(static_cast<unsigned char>(field[mark - 1]))) continue;
            return field[mark] == ',';
        }
    return std::nullopt;
}

std::optional<PlanKind> PlanKindOf(const std::string& text) {
    const std::string t = Lower(Trimmed(text));
    if (t.empty() || t == "single" || t == "1") return PlanKind::Single;
    if (t == "double" || t == "2") return PlanKind::Double;
    return std::nullopt;
}

}  // namespace

DesignTable ReadDesignTable(std::istream& in, Model model) {
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark from a spreadsheet

    DesignTable table;
    table.dialect.separator = SeparatorOf(text);
    const std::vector<Record> records = SplitRecords(text, table.dialect.separator);
    if (records.empty()) {
        table.header_error = "keine Kopfzeile";
        return table;
    }
    if (table.dialect.separator != ',')
        table.dialect.decimal_comma = DecimalCommaOf(records).value_or(table.dialect.separator == ';');

    // Column index -> name as the prompts name it ("" for the plan kind).
    const Record& header = records.front();
    if (!header.error.empty()) {
        table.header_error = header.error;
        return table;
    }
    std::vector<std::string> names;
    for (const std::string& raw : header.fields) {
        const std::string wanted = Lower(Trimmed(raw));
        std::string name;
        if (wanted == kPlanColumn || wanted == kModelColumn || wanted == kCriterionColumn) {
            name = wanted;
            table.model_column = table.model_column || wanted == kModelColumn;
            if (wanted == kCriterionColumn) table.criteria = true;
        } else {
            for (const char* column : kValueColumns)
                if (wanted == Lower(column)) name = column;
            for (const char* column : kCriterionValueColumns)
                if (wanted == Lower(column)) name = column;
        }
        if (name.empty()) {
            table.header_error = "unbekannte Spalte \"" + Trimmed(raw) +
                                 "\" (erlaubt: plan, model, palpha, pbeta, alpha, beta, N, faktor)";
            return table;
        }
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            table.header_error = "Spalte \"" + name + "\" doppelt";
            return table;
        }
        names.push_back(name);
    }

    for (auto it = records.begin() + 1; it != records.end(); ++it) {
        DesignRow row;
        row.line = it->line;
        row.request.kind = PlanKind::Single;
        row.request.level = PrintLevel::None;
        row.request.mode = CalcMode::OptimalPlan;
        row.request.model = model;
        if (!it->error.empty()) {
            row.error = it->error;
        } else if (it->fields.size() != names.size()) {
            row.error = PlainInteger(static_cast<std::int64_t>(it->fields.size())) + " Felder, die Kopfzeile hat " +
                        PlainInteger(static_cast<std::int64_t>(names.size()));
        } else {
            std::string criterion;
            for (std::size_t i = 0; i < names.size() && row.error.empty(); ++i) {
                const std::string& field = it->fields[i];
                if (names[i] == kCriterionColumn) {
                    criterion = Trimmed(field);
                } else if (names[i] == kPlanColumn) {
                    if (const auto kind = PlanKindOf(field))
                        row.request.kind = *kind;
                    else
                        row.error = "Planart \"" + Trimmed(field) + "\" unbekannt (single oder double)";
                } else if (names[i] == kModelColumn) {
                    if (const auto chosen = ModelOfKey(Trimmed(field)))
                        row.request.model = *chosen;
                    else if (!Trimmed(field).empty())
                        row.error = "Modell \"" + Trimmed(field) + "\" unbekannt (hypergeometric, binomial oder poisson)";
                } else if (!field.empty()) {
                    row.request.given[names[i]] = field;
                }
            }
            // An empty criterion is the two-point design of "Optimaler Plan".
            if (row.error.empty() && !criterion.empty())
                if (const auto refusal = ApplyCriterion(criterion, row.request)) row.error = *refusal;
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::size_t RunDesignTable(const std::vector<DesignRow>& rows, unsigned threads, const RegionalSettings& regional,
                           const std::function<void(std::size_t index, const UnattendedReport& report)>& emit,
                           const std::function<void(std::size_t done, std::size_t total)>& progress,
                           const TableStop& stop) {
    const std::size_t total = rows.size();
    if (total == 0) return 0;
    const std::size_t workers = std::clamp<std::size_t>(threads, 1, total);

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<UnattendedReport>> reports(total);
    std::size_t next = 0;
    std::size_t finished = 0;
    std::size_t running = 0;   // workers that have not returned
    bool halted = false;       // the output failed: no more rows
    const auto stopped = [&] { return halted || (stop.signals && stop.signals->Received()); };

    const auto work = [&] {
        // One run state per worker: its work tables are sized once and kept,
        // its parameters start every row from the first-run defaults.
        RunState state;
        state.regional = regional;
        RunControl control;
        state.work.control = &control;
        std::optional<StopSignals::Watch> watch;
        if (stop.signals) watch.emplace(*stop.signals, control);
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (next == total || stopped()) break;
                index = next++;
            }
            const DesignRow& row = rows[index];
            UnattendedReport report;
            if (!row.error.empty()) {
                report.end = UnattendedEnd::Refused;
                report.message = row.error;
            } else {
                try {
                    state.params = DesignParameters{};
                    state.criteria = CriterionState{};
                    state.summary = SummaryLines{};
                    report = UnattendedRun(state, row.request);
                } catch (const std::exception& e) {
                    report = UnattendedReport{};
                    report.end = UnattendedEnd::Failed;
                    report.message = e.what();
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                // A row cut short by a signal is no row of the table.
                if (!(stop.signals && stop.signals->Received() && report.end != UnattendedEnd::Finished))
                    reports[index] = std::move(report);
                ++finished;
            }
            ready.notify_one();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        ready.notify_one();
    };

    // A thread that cannot be started (no memory for its stack, a limit on
    // processes) leaves its rows to the others.
    std::vector<std::thread> pool;
    pool.reserve(workers);
    std::string start_error;
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = workers;
    }
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error& e) {
            start_error = e.what();
            std::lock_guard<std::mutex> lock(mutex);
            running -= workers - i;
            break;
        }
    }
    if (pool.size() < workers && stop.notice)
        stop.notice("Nur " + PlainInteger(static_cast<std::int64_t>(pool.size())) + " von " +
                    PlainInteger(static_cast<std::int64_t>(workers)) + " Rechenthreads gestartet: " + start_error +
                    (pool.empty() ? "; die Tabelle wird ohne sie berechnet" : ""));
    if (pool.empty()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            running = 1;
        }
        work();  // all rows on this thread, then emitted below
    }

    std::size_t emitted = 0;
    std::size_t reported = 0;
    while (emitted < total) {
        std::vector<std::pair<std::size_t, UnattendedReport>> batch;
        std::size_t done = 0;
        bool over = false;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return finished > reported || reports[emitted].has_value() || running == 0; });
            done = finished;
            for (std::size_t i = emitted; i < total && reports[i]; ++i) {
                batch.emplace_back(i, std::move(*reports[i]));
                reports[i].reset();
            }
            over = batch.empty() && running == 0;
        }
        for (const auto& [index, report] : batch) {
            if (halted) break;
            emit(index, report);
            ++emitted;
            if (stop.output_failed && stop.output_failed()) {
                std::lock_guard<std::mutex> lock(mutex);
                halted = true;
            }
        }
        if (halted || over) break;
        if (progress && done != reported) progress(done, total);
        reported = done;
    }
    for (std::thread& t : pool) t.join();
    return emitted;
}

}  // namespace stp::cli
