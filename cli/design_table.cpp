#include "cli/design_table.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "design/number_texts.h"

namespace stp::cli {

namespace {

// The columns a design table may have, as the prompts name their values.
constexpr const char* kPlanColumn = "plan";
constexpr const char* kValueColumns[] = {"palpha", "pbeta", "alpha", "beta", "N", "faktor"};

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
char SeparatorOf(const std::string& text) {
    const std::string first_line = text.substr(0, text.find('\n'));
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
        const bool blank = record.fields.size() == 1 && Trimmed(record.fields[0]).empty() && record.error.empty();
        if (!blank) records.push_back(std::move(record));
    }
    return records;
}

std::optional<PlanKind> PlanKindOf(const std::string& text) {
    const std::string t = Lower(Trimmed(text));
    if (t.empty() || t == "single" || t == "1") return PlanKind::Single;
    if (t == "double" || t == "2") return PlanKind::Double;
    return std::nullopt;
}

}  // namespace

DesignTable ReadDesignTable(std::istream& in) {
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark from a spreadsheet

    DesignTable table;
    const std::vector<Record> records = SplitRecords(text, SeparatorOf(text));
    if (records.empty()) {
        table.header_error = "keine Kopfzeile";
        return table;
    }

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
        if (wanted == kPlanColumn) {
            name = kPlanColumn;
        } else {
            for (const char* column : kValueColumns)
                if (wanted == Lower(column)) name = column;
        }
        if (name.empty()) {
            table.header_error = "unbekannte Spalte \"" + Trimmed(raw) +
                                 "\" (erlaubt: plan, palpha, pbeta, alpha, beta, N, faktor)";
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
        if (!it->error.empty()) {
            row.error = it->error;
        } else if (it->fields.size() != names.size()) {
            row.error = PlainInteger(static_cast<std::int64_t>(it->fields.size())) + " Felder, die Kopfzeile hat " +
                        PlainInteger(static_cast<std::int64_t>(names.size()));
        } else {
            for (std::size_t i = 0; i < names.size() && row.error.empty(); ++i) {
                const std::string& field = it->fields[i];
                if (names[i] == kPlanColumn) {
                    if (const auto kind = PlanKindOf(field))
                        row.request.kind = *kind;
                    else
                        row.error = "Planart \"" + Trimmed(field) + "\" unbekannt (single oder double)";
                } else if (!field.empty()) {
                    row.request.given[names[i]] = field;
                }
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

void RunDesignTable(const std::vector<DesignRow>& rows, unsigned threads, const RegionalSettings& regional,
                    const std::function<void(std::size_t index, const UnattendedReport& report)>& emit,
                    const std::function<void(std::size_t done, std::size_t total)>& progress) {
    const std::size_t total = rows.size();
    if (total == 0) return;
    const std::size_t workers = std::clamp<std::size_t>(threads, 1, total);

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<UnattendedReport>> reports(total);
    std::size_t next = 0;
    std::size_t finished = 0;

    const auto work = [&] {
        // One run state per worker: its work tables are sized once and kept,
        // its parameters start every row from the first-run defaults.
        RunState state;
        state.regional = regional;
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (next == total) return;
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
                reports[index] = std::move(report);
                ++finished;
            }
            ready.notify_one();
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i) pool.emplace_back(work);

    std::size_t emitted = 0;
    std::size_t reported = 0;
    while (emitted < total) {
        std::vector<std::pair<std::size_t, UnattendedReport>> batch;
        std::size_t done = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return finished > reported || reports[emitted].has_value(); });
            done = finished;
            for (std::size_t i = emitted; i < total && reports[i]; ++i) {
                batch.emplace_back(i, std::move(*reports[i]));
                reports[i].reset();
            }
        }
        for (const auto& [index, report] : batch) emit(index, report);
        emitted += batch.size();
        if (progress && done != reported) progress(done, total);
        reported = done;
    }
    for (std::thread& t : pool) t.join();
}

}  // namespace stp::cli
