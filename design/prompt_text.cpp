#include "design/prompt_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "design/number_texts.h"

namespace stp {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipBlanks(const std::string& text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return pos;
}

// Length of the decimal separator at `pos`: the regional one or a point;
// 0 when there is none.
std::size_t SeparatorAt(const std::string& text, std::size_t pos, const std::string& sep) {
    if (!sep.empty() && text.compare(pos, sep.size(), sep) == 0) return sep.size();
    if (pos < text.size() && text[pos] == '.') return 1;
    return 0;
}

// Whether the number written in `number` (digits with an optional point, an
// optional exponent part "e[+-]digits"; not zero) is at least 10. Works on
// the text, so exponents beyond any integer type are no problem.
bool DecimalExponentPositive(const std::string& number) {
    const std::size_t e = number.find('e');
    const std::size_t mantissa_end = e == std::string::npos ? number.size() : e;
    const std::size_t point = number.find('.');
    const std::size_t point_at = point == std::string::npos || point > mantissa_end ? mantissa_end : point;
    const std::size_t first = number.find_first_of("123456789");
    if (first == std::string::npos) return false;
    // Exponent of the first non-zero digit within the mantissa.
    long long shift = first < point_at ? static_cast<long long>(point_at - first) - 1
                                       : -static_cast<long long>(first - point_at);
    if (e == std::string::npos) return shift > 0;
    bool negative = false;
    std::size_t pos = e + 1;
    if (number[pos] == '+' || number[pos] == '-') negative = number[pos++] == '-';
    // Saturate: only the sign of the sum matters, and the mantissa shift is
    // bounded by the text length.
    constexpr long long kCap = 1'000'000'000'000LL;
    long long exponent = 0;
    for (; pos < number.size(); ++pos) {
        exponent = exponent * 10 + (number[pos] - '0');
        if (exponent > kCap) {
            exponent = kCap;
            break;
        }
    }
    return (negative ? -exponent : exponent) + shift > 0;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(const std::string& text) {
    std::size_t pos = SkipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t first_digit = pos;
    // The magnitude may reach 2^31 for the lowest value; anything beyond is
    // refused as soon as it passes that, so leading zeros cost nothing.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > kLimit) return std::nullopt;
    }
    if (pos == first_digit || pos != text.size()) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

namespace {

// Why a text is refused, as the prompt shows it below its field.
constexpr const char* kRefusalEmpty = "Wert fehlt";
constexpr const char* kRefusalNotANumber = "keine Zahl";
constexpr const char* kRefusalNotInteger = "ganze Zahl erwartet";
constexpr const char* kRefusalIntegerTooLarge = "zu groß für eine ganze Zahl";
constexpr const char* kRefusalIntegerTooSmall = "zu klein für eine ganze Zahl";
constexpr const char* kRefusalRealTooLarge = "Zahl zu groß";

// The number of a real text rebuilt with a point and without a '+', so that
// the conversion reads it the same way whatever the process locale says;
// nothing when the text is not a real number in the prompt's notation.
std::optional<std::string> RealNumberText(const std::string& text, const std::string& sep) {
    std::string number;
    std::size_t pos = SkipBlanks(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-') number += '-';
        ++pos;
    }
    int digits = 0;
    bool separator_seen = false;
    while (pos < text.size()) {
        if (IsDigit(text[pos])) {
            number += text[pos++];
            ++digits;
        } else if (const std::size_t len = SeparatorAt(text, pos, sep); len > 0 && !separator_seen) {
            number += '.';
            pos += len;
            separator_seen = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        number += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) number += text[pos++];
        int exponent_digits = 0;
        for (; pos < text.size() && IsDigit(text[pos]); ++pos, ++exponent_digits) number += text[pos];
        if (exponent_digits == 0) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    return number;
}

// The double of a number rebuilt by RealNumberText; nothing when it lies
// beyond the doubles.
std::optional<double> ConvertRealNumber(const std::string& number) {
    double value = 0.0;
    const char* begin = number.data();
    const char* end = begin + number.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ptr != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Too small for a double reads as 0 (underflow is silent); too large
        // is refused. The decimal exponent of the first non-zero digit tells
        // which: overflow lies above 10^308, underflow below 10^-323.
        if (DecimalExponentPositive(number)) return std::nullopt;
        return number[0] == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Whether the text is written as an integer (blanks, sign, digits), whatever
// its size.
bool IntegerNotation(const std::string& text) {
    std::size_t pos = SkipBlanks(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t first_digit = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos > first_digit && pos == text.size();
}

std::string RangeEnd(double value, ValueKind kind, const std::string& sep) {
    return kind == ValueKind::Integer ? PlainInteger(static_cast<std::int64_t>(value)) : GeneralText(value, sep);
}

}  // namespace

std::optional<double> ParseRealText(const std::string& text, const std::string& sep) {
    const auto number = RealNumberText(text, sep);
    if (!number) return std::nullopt;
    return ConvertRealNumber(*number);
}

std::optional<std::string> PromptTextRefusal(const std::string& text, ValueKind kind, double lower, double upper,
                                             const std::string& sep) {
    if (SkipBlanks(text, 0) == text.size()) return std::string(kRefusalEmpty);
    double value = 0.0;
    if (kind == ValueKind::Integer) {
        const auto parsed = ParseIntegerText(text);
        if (!parsed) {
            if (IntegerNotation(text))
                return std::string(text[SkipBlanks(text, 0)] == '-' ? kRefusalIntegerTooSmall
                                                                    : kRefusalIntegerTooLarge);
            if (RealNumberText(text, sep)) return std::string(kRefusalNotInteger);
            return std::string(kRefusalNotANumber);
        }
        value = *parsed;
    } else {
        const auto number = RealNumberText(text, sep);
        if (!number) return std::string(kRefusalNotANumber);
        const auto parsed = ConvertRealNumber(*number);
        if (!parsed) return std::string(kRefusalRealTooLarge);
        value = *parsed;
    }
    const bool range_active = lower < upper;
    if (range_active && !(lower <= value && value <= upper))
        return "Wert muss zwischen " + RangeEnd(lower, kind, sep) + " und " + RangeEnd(upper, kind, sep) + " liegen";
    return std::nullopt;
}

bool PromptTextValid(const std::string& text, ValueKind kind, double lower, double upper, const std::string& sep) {
    return !PromptTextRefusal(text, kind, lower, upper, sep).has_value();
}

std::optional<std::string> PromptValueRefusal(const std::string& title, double value) {
    if (title == "Eingabe Endwert p=" && !(value > 0.0)) return std::string("Wert muss größer als 0 sein");
    return std::nullopt;
}

std::optional<std::string> PromptInputRefusal(const std::string& title, const std::string& text, ValueKind kind,
                                         double lower, double upper, const std::string& sep) {
    if (auto refusal = PromptTextRefusal(text, kind, lower, upper, sep)) return refusal;
    const double value = kind == ValueKind::Integer ? static_cast<double>(*ParseIntegerText(text))
                                                    : *ParseRealText(text, sep);
    return PromptValueRefusal(title, value);
}

}  // namespace stp
