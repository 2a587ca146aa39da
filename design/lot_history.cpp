#include "design/lot_history.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>

#include "design/number_texts.h"

namespace stp {

namespace {

enum Column { kLot, kN, kDefects1, kDefects2, kColumnCount };
constexpr std::array<const char*, kColumnCount> kColumnNames = {"lot", "N", "defects1", "defects2"};
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The fields of one line; a quoted field keeps separators and "" stands for
// a quote. None when a quote is left open.
std::optional<std::vector<std::string>> SplitLine(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::string field;
    std::size_t pos = 0;
    for (;;) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                field += line[pos++];
            }
            if (!closed) return std::nullopt;
        }
        while (pos < line.size() && line[pos] != sep) field += line[pos++];
        fields.push_back(Trim(field));
        field.clear();
        if (pos >= line.size()) return fields;
        ++pos;  // the separator
    }
}

[[noreturn]] void Malformed(std::int64_t line, const std::string& why) { throw HistoryError(line, why); }

std::int32_t WholeNumber(const std::string& text, const char* column, std::int64_t line) {
    if (text.empty()) Malformed(line, std::string(column) + " fehlt.");
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(first[1]))) ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range)
        Malformed(line, std::string(column) + " = \"" + text + "\" liegt außerhalb des Zahlenbereichs.");
    if (error != std::errc() || end != last)
        Malformed(line, std::string(column) + " = \"" + text + "\": ganze Zahl erwartet.");
    return value;
}

std::string CsvText(const std::string& text) {
    if (text.find_first_of(",;\"\r\n") == std::string::npos && Trim(text) == text) return text;
    std::string quoted = "\"";
    for (const char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return quoted + "\"";
}

}  // namespace

std::vector<LotResult> ReadLotHistory(std::istream& in) {
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.rfind(kUtf8ByteOrderMark, 0) == 0) text.erase(0, 3);

    std::vector<LotResult> lots;
    std::array<std::optional<std::size_t>, kColumnCount> where;  // field index of each column
    std::size_t field_count = 0;
    char sep = ',';
    bool header_read = false;
    std::int64_t line_number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;
        if (Trim(line).empty()) continue;
        if (!header_read) {
            sep = line.find(';') != std::string::npos ? ';' : ',';
        }
        const std::optional<std::vector<std::string>> fields = SplitLine(line, sep);
        if (!fields) Malformed(line_number, "Anführungszeichen nicht geschlossen.");
        if (!header_read) {
            for (std::size_t f = 0; f < fields->size(); ++f) {
                const std::string name = Lower((*fields)[f]);
                const auto known = std::find_if(kColumnNames.begin(), kColumnNames.end(),
                                                [&](const char* c) { return Lower(c) == name; });
                if (known == kColumnNames.end())
                    Malformed(line_number, "unbekannte Spalte \"" + (*fields)[f] +
                                               "\" (erwartet: lot, N, defects1, defects2).");
                const auto column = static_cast<std::size_t>(known - kColumnNames.begin());
                if (where[column]) Malformed(line_number, "Spalte \"" + (*fields)[f] + "\" doppelt.");
                where[column] = f;
            }
            for (const Column required : {kLot, kN, kDefects1})
                if (!where[required])
                    Malformed(line_number, std::string("Spalte \"") + kColumnNames[required] + "\" fehlt.");
            field_count = fields->size();
            header_read = true;
            continue;
        }
        if (fields->size() != field_count)
            Malformed(line_number, PlainInteger(static_cast<std::int64_t>(fields->size())) + " Felder statt " +
                                       PlainInteger(static_cast<std::int64_t>(field_count)) + ".");
        LotResult lot;
        lot.line = line_number;
        lot.lot = (*fields)[*where[kLot]];
        lot.N = WholeNumber((*fields)[*where[kN]], "N", line_number);
        if (lot.N < 1) Malformed(line_number, "N = " + PlainInteger(lot.N) + " ist kleiner als 1.");
        lot.defects1 = WholeNumber((*fields)[*where[kDefects1]], "defects1", line_number);
        if (where[kDefects2] && !(*fields)[*where[kDefects2]].empty())
            lot.defects2 = WholeNumber((*fields)[*where[kDefects2]], "defects2", line_number);
        if (lot.defects1 < 0 || (lot.defects2 && *lot.defects2 < 0))
            Malformed(line_number, "eine Zahl fehlerhafter Einheiten ist negativ.");
        lots.push_back(std::move(lot));
    }
    if (!header_read) Malformed(1, "keine Kopfzeile (erwartet: lot, N, defects1, defects2).");
    return lots;
}

void WriteLotHistory(std::ostream& out, const std::vector<LotResult>& lots) {
    out << "lot,N,defects1,defects2\r\n";
    for (const LotResult& lot : lots) {
        out << CsvText(lot.lot) << ',' << PlainInteger(lot.N) << ',' << PlainInteger(lot.defects1) << ',';
        if (lot.defects2) out << PlainInteger(*lot.defects2);
        out << "\r\n";
    }
}

}  // namespace stp
