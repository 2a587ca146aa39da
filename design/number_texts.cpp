#include "design/number_texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>

namespace stp {
namespace {

// No text carries more than 15 significant digits.
constexpr int kSignificant = 15;

// A double rounded to 15 significant decimal digits, halves away from zero:
// value = (negative ? -1 : 1) * d1.d2...d15 * 10^exponent. Every text rounds
// from this decimal, never from the binary value, so that 0.0012345 (in
// binary a little below) reaches four digits as 0.001235.
struct Decimal {
    bool negative = false;  // a negative value, but never -0.0
    bool zero = true;
    std::string digits;     // significant digits, the first non-zero; may be shorter than shown
    int exponent = 0;       // decimal exponent of the first digit
};

// Significant decimal digits of the exact expansion of |value| > 0, given the
// decimal exponent of its first digit (one too low is fine): m * 2^q with m
// odd has -q decimals when q < 0 and none otherwise.
int ExactDigitCount(double magnitude, int exponent10) {
    int binary_exponent = 0;
    const double fraction = std::frexp(magnitude, &binary_exponent);
    auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int q = binary_exponent - 64;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++q;
    }
    return (q < 0 ? -q : 0) + exponent10 + 2;
}

// The first 16 significant digits of |value| exactly, truncated, and the
// exponent of the first. A text of 26 digits, rounded at its last one, can
// carry into the 16th digit only when the digits behind it read 0, and then
// the exact expansion decides. std::to_chars writes no locale's decimal
// point, and its digits are those of the exact expansion, correctly
// rounded, as printf's are.
void TruncatedDigits(double magnitude, std::array<char, 16>& out, int& exponent) {
    const auto read = [&](const char* text, const char* end, std::string& digits) {
        const char* e = std::find(text, end, 'e');
        for (const char* c = text; c != e; ++c) {
            if (*c >= '0' && *c <= '9') digits += *c;
        }
        exponent = 0;
        std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    };
    char buf[80];
    const auto text = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 25);
    std::string digits;
    read(buf, text.ptr, digits);
    if (digits.find_first_not_of('0', 16) == std::string::npos) {
        const int precision = std::max(ExactDigitCount(magnitude, exponent), 17);
        std::string exact(static_cast<std::size_t>(precision) + 40, '\0');
        const auto all = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                       std::chars_format::scientific, precision);
        digits.clear();
        read(exact.data(), all.ptr, digits);
    }
    std::copy(digits.begin(), digits.begin() + 16, out.begin());
}

Decimal ToDecimal15(double value) {
    Decimal d;
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) return d;
    d.zero = false;
    d.negative = value < 0.0;
    std::array<char, 16> t{};
    TruncatedDigits(magnitude, t, d.exponent);
    d.digits.assign(t.begin(), t.begin() + kSignificant);
    if (t[kSignificant] >= '5') {
        int i = kSignificant - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        }
    }
    return d;
}

// Rounds the decimal to `count` significant digits, halves away from zero.
// A count of 0 or less keeps nothing of the digits: the value then becomes
// either 0 or one unit of the position just before the first digit.
Decimal RoundToDigits(const Decimal& d, int count) {
    if (d.zero || count >= static_cast<int>(d.digits.size())) return d;
    Decimal r = d;
    if (count < 0) {
        r.zero = true;
        r.digits.clear();
        r.exponent = 0;
        return r;
    }
    const bool up = d.digits[count] >= '5';
    r.digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
        if (i >= 0) {
            ++r.digits[i];
        } else {
            r.digits.insert(r.digits.begin(), '1');
            ++r.exponent;
        }
    }
    if (r.digits.empty() || r.digits.find_first_not_of('0') == std::string::npos) {
        r.zero = true;
        r.digits.clear();
        r.exponent = 0;
    }
    return r;
}

char DigitAt(const Decimal& d, int index) {
    if (d.zero || index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[index];
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Inf" : "Inf";
}

// Fixed-point notation with a point. A negative value keeps its sign even
// when it rounds to zero.
std::string FixedPoint(double value, int decimals) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (decimals < 0) decimals = 0;
    if (decimals > kSignificant) decimals = kSignificant;
    const Decimal exact = ToDecimal15(value);
    const Decimal d = RoundToDigits(exact, exact.exponent + 1 + decimals);
    std::string text;
    if (exact.negative) text += '-';
    if (d.zero || d.exponent < 0) {
        text += '0';
    } else {
        for (int i = 0; i <= d.exponent; ++i) text += DigitAt(d, i);
    }
    if (decimals > 0) {
        text += '.';
        for (int j = 1; j <= decimals; ++j) text += d.zero ? '0' : DigitAt(d, d.exponent + j);
    }
    return text;
}

// Exponent text with a point; the exponent part is left out when it is 0.
std::string ExponentPoint(double value, int digits) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (digits < 1) digits = 1;
    if (digits > kSignificant) digits = kSignificant;
    const Decimal d = RoundToDigits(ToDecimal15(value), digits);
    std::string text;
    if (d.negative) text += '-';
    text += DigitAt(d, 0);
    if (digits > 1) {
        text += '.';
        for (int i = 1; i < digits; ++i) text += DigitAt(d, i);
    }
    if (!d.zero && d.exponent != 0) {
        text += 'E';
        text += d.exponent > 0 ? '+' : '-';
        text += std::to_string(std::abs(d.exponent));
    }
    return text;
}

std::string WithSeparator(std::string text, const std::string& sep) {
    const auto pos = text.find('.');
    if (pos != std::string::npos) text.replace(pos, 1, sep);
    return text;
}

std::string RightAligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

void StripTrailingZeros(std::string& text) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
}

}  // namespace

std::string PlainInteger(std::int64_t value) { return std::to_string(value); }

std::string ScientificField(double value) {
    if (!std::isfinite(value)) return RightAligned(NonFiniteText(value), 22);
    const Decimal d = ToDecimal15(value);
    std::string text;
    text += d.negative ? '-' : ' ';
    text += DigitAt(d, 0);
    text += '.';
    for (int i = 1; i < kSignificant; ++i) text += DigitAt(d, i);
    const int e = d.zero ? 0 : d.exponent;
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    text += exp;
    return text;
}

namespace {

// The units of SixDecimalField without the decimal expansion, which is most
// of its cost; the trace of the double search prints hundreds of thousands
// of these. For 0 ≤ value < 10 the field is the 15-digit decimal r of the
// value rounded, halves up, to six decimals: round(r · 10^6). r lies within
// 0.5 · 10^-14 of the value, so r · 10^6 within 5 · 10^-9 of value · 10^6,
// which is formed exactly in integers. Away from a half by more than 10^-8,
// both round to the same integer; near a half (false) the decimal decides.
bool SixDecimalUnits(double value, std::int64_t& units) {
    if (!(value >= 0.0 && value < 10.0)) return false;
    if (value < 4.0e-7) {  // below 0.4 units
        units = 0;
        return true;
    }
    using Wide = unsigned __int128;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const Wide mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);  // value = mantissa / 2^shift, shift 49 … 74
    const Wide scaled = mantissa * 1000000u;                 // value · 10^6 = scaled / 2^shift
    const Wide one = Wide{1} << shift;
    const Wide fraction = scaled & (one - 1), half = one >> 1;
    const Wide off = fraction > half ? fraction - half : half - fraction;
    if (off * 100000000u <= one) return false;
    units = static_cast<std::int64_t>(scaled >> shift) + (fraction > half ? 1 : 0);
    return true;
}

}  // namespace

std::string SixDecimalField(double value) {
    std::int64_t units = 0;
    if (!SixDecimalUnits(value, units)) return RightAligned(FixedPoint(value, 6), 10);
    std::string text(10, ' ');
    for (std::size_t i = 9; i > 3; --i, units /= 10) text[i] = static_cast<char>('0' + units % 10);
    text[3] = '.';
    text[2] = static_cast<char>('0' + units % 10);
    if (units >= 10) text[1] = static_cast<char>('0' + units / 10);
    return text;
}

bool SameSixDecimalField(double a, double b) {
    if (a == b) return true;
    std::int64_t units_a = 0, units_b = 0;
    if (SixDecimalUnits(a, units_a) && SixDecimalUnits(b, units_b)) return units_a == units_b;
    return SixDecimalField(a) == SixDecimalField(b);
}

bool SameOneDecimal(double a, double b) { return a == b || FixedPoint(a, 1) == FixedPoint(b, 1); }

std::string OneDecimalField(double value) { return RightAligned(FixedPoint(value, 1), 10); }

std::string FixedText(double value, int decimals, const std::string& sep) {
    return WithSeparator(FixedPoint(value, decimals), sep);
}

std::string ExponentText(double value, int digits, const std::string& sep) {
    return WithSeparator(ExponentPoint(value, digits), sep);
}

std::string GeneralText(double value, const std::string& sep) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0.0) return "0";
    const long double magnitude = std::fabs(static_cast<long double>(value));
    if (magnitude >= 1e-5L) {
        std::string text = FixedPoint(value, kSignificant);
        const auto point = text.find('.');
        if (point <= 15) {
            // The text keeps 16 characters, a negative one 17; the point is
            // always among them here.
            const std::size_t keep = value < 0 ? 17 : 16;
            if (text.size() > keep) text.resize(keep);
            StripTrailingZeros(text);
            return WithSeparator(text, sep);
        }
    }
    std::string text = ExponentPoint(value, kSignificant);
    const auto e = text.find('E');
    std::string mantissa = text.substr(0, e);
    std::string exponent = e == std::string::npos ? std::string() : text.substr(e);
    StripTrailingZeros(mantissa);
    if (exponent.size() > 1 && exponent[1] == '+') exponent.erase(1, 1);
    return WithSeparator(mantissa + exponent, sep);
}

std::string FormatReal(std::int32_t digits, double value, const std::string& sep) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    const int k = digits < 2 ? 2 : digits;
    const long double magnitude = std::fabs(static_cast<long double>(value));
    std::string text;
    if (magnitude <= 1e-5L) {
        text = ExponentPoint(value, k);
    } else {
        // The decimal exponent as a ten-digit exponent text shows it, so a
        // value that rounds up to the next power of ten there takes the
        // higher exponent.
        const int e = RoundToDigits(ToDecimal15(value), 10).exponent;
        if (magnitude < 1.0L || e <= k - 1) {
            text = FixedPoint(value, k - e - 1);
        } else {
            text = ExponentPoint(value, k);
        }
    }
    if (text.size() > 255) text.resize(255);
    return WithSeparator(text, sep);
}

std::string DateTimeText(const RegionalSettings& regional) {
    return DateTimeText(regional, regional.now ? regional.now() : SystemLocalNow());
}

std::string DateTimeText(const RegionalSettings& regional, const LocalDateTime& moment) {
    char buf[64];
    std::string text;
    if (regional.short_date) {
        text = regional.short_date(moment);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", moment.year, moment.month, moment.day);
        text = buf;
    }
    if (moment.hour == 0 && moment.minute == 0 && moment.second == 0) return text;
    text += ' ';
    if (regional.long_time) {
        text += regional.long_time(moment);
    } else {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", moment.hour, moment.minute, moment.second);
        text += buf;
    }
    return text;
}

}  // namespace stp
