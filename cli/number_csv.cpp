#include "cli/number_csv.h"

#include <charconv>

namespace stp::cli {

std::string ShortestText(double value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string ShortestText(double value, bool decimal_comma) {
    std::string text = ShortestText(value);
    if (decimal_comma)
        for (char& c : text)
            if (c == '.') c = ',';
    return text;
}

std::string CsvField(const std::string& text, char separator) {
    const std::string special = separator == ',' ? std::string(",;\"\r\n") : std::string(1, separator) + "\"\r\n";
    if (text.find_first_of(special) == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + '"';
}

}  // namespace stp::cli
