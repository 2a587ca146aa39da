// Number texts of the result file, the summary and the prompts.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "design/number_texts.h"

namespace stp {
namespace {

enum class Text { Scientific, SixDecimal, OneDecimal, Fixed, Exponent, General, Format };

struct TextCase {
    Text text;
    int arg;  // decimals of the fixed text, digits of the exponent text and of FormatReal
    double value;
    const char* sep;
    const char* expected;
};

std::string Render(const TextCase& c) {
    switch (c.text) {
        case Text::Scientific: return ScientificField(c.value);
        case Text::SixDecimal: return SixDecimalField(c.value);
        case Text::OneDecimal: return OneDecimalField(c.value);
        case Text::Fixed: return FixedText(c.value, c.arg, c.sep);
        case Text::Exponent: return ExponentText(c.value, c.arg, c.sep);
        case Text::General: return GeneralText(c.value, c.sep);
        case Text::Format: return FormatReal(c.arg, c.value, c.sep);
    }
    return {};
}

const char* Name(Text t) {
    switch (t) {
        case Text::Scientific: return "ScientificField";
        case Text::SixDecimal: return "SixDecimalField";
        case Text::OneDecimal: return "OneDecimalField";
        case Text::Fixed: return "FixedText";
        case Text::Exponent: return "ExponentText";
        case Text::General: return "GeneralText";
        case Text::Format: return "FormatReal";
    }
    return "?";
}

// 10^14 + 0.5 is a double; at 15 digits it is an exact half, which goes away
// from zero (printf would take it to the even neighbour).
constexpr double kHalfAt15 = 100000000000000.5;

const std::vector<TextCase> kTextCases = {
    // Scientific field: 22 characters, 15 significant digits.
    {Text::Scientific, 0, 0.0, ".", " 0.00000000000000E+000"},
    {Text::Scientific, 0, 4000.0, ".", " 4.00000000000000E+003"},
    {Text::Scientific, 0, -0.1, ".", "-1.00000000000000E-001"},
    {Text::Scientific, 0, -0.0, ".", " 0.00000000000000E+000"},
    {Text::Scientific, 0, 0.1 + 0.2, ".", " 3.00000000000000E-001"},
    {Text::Scientific, 0, 2.0 / 3.0, ".", " 6.66666666666667E-001"},
    {Text::Scientific, 0, -2.0 / 3.0, ".", "-6.66666666666667E-001"},
    {Text::Scientific, 0, kHalfAt15, ".", " 1.00000000000001E+014"},
    {Text::Scientific, 0, -kHalfAt15, ".", "-1.00000000000001E+014"},
    {Text::Scientific, 0, 9.9999999999999999e22, ".", " 1.00000000000000E+023"},
    {Text::Scientific, 0, 1e-300, ".", " 1.00000000000000E-300"},
    {Text::Scientific, 0, 5e-324, ".", " 4.94065645841247E-324"},
    {Text::Scientific, 0, 1.7976931348623157e308, ".", " 1.79769313486232E+308"},
    {Text::Scientific, 0, 0.05, ",", " 5.00000000000000E-002"},  // always a point

    // Six- and one-decimal fields: right-aligned in 10, never cut.
    {Text::SixDecimal, 0, 0.95617, ".", "  0.956170"},
    {Text::SixDecimal, 0, 0.0, ".", "  0.000000"},
    {Text::SixDecimal, 0, -0.0, ".", "  0.000000"},
    {Text::SixDecimal, 0, -1e-9, ".", " -0.000000"},
    {Text::SixDecimal, 0, 0.0000005, ".", "  0.000001"},  // binary a little below the half
    {Text::SixDecimal, 0, -0.0000005, ".", " -0.000001"},
    {Text::SixDecimal, 0, -0.95617, ",", " -0.956170"},
    {Text::SixDecimal, 0, 1234567.1234567, ".", "1234567.123457"},
    {Text::SixDecimal, 0, -999.9999996, ".", "-1000.000000"},
    {Text::OneDecimal, 0, 160.24, ".", "     160.2"},
    {Text::OneDecimal, 0, 0.25, ".", "       0.3"},
    {Text::OneDecimal, 0, 0.35, ".", "       0.4"},
    {Text::OneDecimal, 0, -0.25, ".", "      -0.3"},
    {Text::OneDecimal, 0, -0.04, ".", "      -0.0"},
    {Text::OneDecimal, 0, 123456789.96, ".", "123456790.0"},

    // Fixed text: exactly d decimals, regional separator, 15 significant digits.
    {Text::Fixed, 3, 0.01, ".", "0.010"},
    {Text::Fixed, 3, 0.01, ",", "0,010"},
    {Text::Fixed, 1, 0.95, ".", "1.0"},
    {Text::Fixed, 0, 2.5, ".", "3"},
    {Text::Fixed, 0, -2.5, ",", "-3"},
    {Text::Fixed, 0, 0.4, ".", "0"},
    {Text::Fixed, 0, -0.4, ".", "-0"},
    {Text::Fixed, 0, 12345.678, ",", "12346"},
    {Text::Fixed, 2, 1.005, ".", "1.01"},  // 1.00499999999999989... in binary
    {Text::Fixed, 2, -1.005, ",", "-1,01"},
    {Text::Fixed, 3, 0.0004999, ".", "0.000"},
    {Text::Fixed, 3, -0.0004999, ".", "-0.000"},
    {Text::Fixed, 3, 0.0005, ".", "0.001"},
    {Text::Fixed, 15, 0.5, ".", "0.500000000000000"},
    {Text::Fixed, 15, 2.0 / 3.0, ".", "0.666666666666667"},
    {Text::Fixed, 15, 123.456, ".", "123.456000000000000"},
    {Text::Fixed, 15, 1.0 / 3.0 * 1e-3, ".", "0.000333333333333"},
    {Text::Fixed, 2, 1e20, ".", "100000000000000000000.00"},
    {Text::Fixed, 1, 12345678901234567.0, ".", "12345678901234600.0"},  // further digits are 0
    {Text::Fixed, 3, 0.0625, "\xD9\xAB", "0\xD9\xAB" "063"},             // a two-byte separator
    {Text::Fixed, 20, 0.5, ".", "0.500000000000000"},                    // at most 15 decimals

    // Exponent text: k significant digits, no exponent part for 10^0.
    {Text::Exponent, 4, 0.0, ".", "0.000"},
    {Text::Exponent, 4, 5.0, ".", "5.000"},
    {Text::Exponent, 4, 0.0000015, ".", "1.500E-6"},
    {Text::Exponent, 4, 123456.0, ".", "1.235E+5"},
    {Text::Exponent, 4, -123456.0, ",", "-1,235E+5"},
    {Text::Exponent, 4, 9.9996, ".", "1.000E+1"},
    {Text::Exponent, 4, 0.99996, ".", "1.000"},
    {Text::Exponent, 4, 0.0012345, ".", "1.235E-3"},
    {Text::Exponent, 2, 12345.0, ",", "1,2E+4"},
    {Text::Exponent, 15, 1e300, ".", "1.00000000000000E+300"},
    {Text::Exponent, 20, 1.0 / 3.0, ".", "3.33333333333333E-1"},  // k clipped to 15
    {Text::Exponent, 15, kHalfAt15, ".", "1.00000000000001E+14"},

    // General text.
    {Text::General, 0, 0.5, ".", "0.5"},
    {Text::General, 0, 2.0, ".", "2"},
    {Text::General, 0, 0.000001, ".", "1E-6"},
    {Text::General, 0, 0.00000015, ".", "1.5E-7"},
    {Text::General, 0, 1e20, ".", "1E20"},
    {Text::General, 0, 0.0, ".", "0"},
    {Text::General, 0, -0.0, ".", "0"},
    {Text::General, 0, 100.0, ".", "100"},
    {Text::General, 0, 1.5, ",", "1,5"},
    {Text::General, 0, -0.125, ",", "-0,125"},
    {Text::General, 0, 0.1 + 0.2, ".", "0.3"},
    {Text::General, 0, 0.00001, ".", "0.00001"},
    {Text::General, 0, 0.000009, ".", "9E-6"},
    {Text::General, 0, -0.000009, ",", "-9E-6"},
    {Text::General, 0, 1.23456e-7, ",", "1,23456E-7"},
    {Text::General, 0, 1234.5678, ".", "1234.5678"},
    {Text::General, 0, 1.0 / 3.0, ".", "0.33333333333333"},    // cut after 16 characters
    {Text::General, 0, -1.0 / 3.0, ".", "-0.33333333333333"},  // 17 with the minus sign
    {Text::General, 0, 0.0000123456789012345, ".", "0.0000123456789"},
    {Text::General, 0, 123456789012345.0, ".", "123456789012345"},
    {Text::General, 0, -12345678901234.56, ".", "-12345678901234.6"},
    {Text::General, 0, -123456789012345.0, ".", "-1.23456789012345E14"},  // 16 characters before the point
    {Text::General, 0, 1e15, ".", "1E15"},
    {Text::General, 0, 999999999999999.9, ".", "1E15"},  // 15 digits round it up to 16 before the point
    {Text::General, 0, 1.25e300, ",", "1,25E300"},

    // FormatReal.
    {Text::Format, 4, 0.0123456, ".", "0.01235"},
    {Text::Format, 4, 0.5, ".", "0.5000"},
    {Text::Format, 4, 12.3456, ".", "12.35"},
    {Text::Format, 4, 1234.56, ".", "1235"},
    {Text::Format, 4, 12345.6, ".", "1.235E+4"},
    {Text::Format, 4, 0.000001, ".", "1.000E-6"},
    {Text::Format, 4, 0.0, ".", "0.000"},
    {Text::Format, 4, -12.3456, ".", "-12.35"},
    {Text::Format, 4, 0.00001, ".", "0.00001000"},
    {Text::Format, 4, -0.00001, ".", "-0.00001000"},
    {Text::Format, 4, 0.000009, ".", "9.000E-6"},
    {Text::Format, 4, 9999.9, ".", "10000"},
    {Text::Format, 4, 999.96, ".", "1000.0"},
    {Text::Format, 4, 9.99999999999, ".", "10.00"},
    {Text::Format, 4, 0.0012345, ".", "0.001235"},
    {Text::Format, 4, -0.0012345, ".", "-0.001235"},
    {Text::Format, 4, 0.99996, ".", "1.0000"},  // e = -1 at ten digits, so four decimals
    {Text::Format, 1, 12.3456, ".", "12"},
    {Text::Format, 0, 0.5, ".", "0.50"},
    {Text::Format, -3, 12345.6, ".", "1.2E+4"},
    {Text::Format, 4, 12.3456, ",", "12,35"},
    {Text::Format, 4, 12345.6, ",", "1,235E+4"},
    {Text::Format, 4, 0.000001, ",", "1,000E-6"},
    {Text::Format, 4, 1234.56, ",", "1235"},
    {Text::Format, 5, 0.95617, ".", "0.95617"},
    {Text::Format, 6, 160.2449, ".", "160.245"},
    {Text::Format, 10, 1.0 / 3.0, ".", "0.3333333333"},
    {Text::Format, 10, 123456789.0, ".", "123456789.0"},
    {Text::Format, 10, 12345678901.0, ".", "1.234567890E+10"},
    {Text::Format, 20, 0.001, ".", "0.001000000000000"},  // the fixed text holds at most 15 decimals
};

TEST(NumberTexts, Table) {
    for (const TextCase& c : kTextCases) {
        char value[40];
        std::snprintf(value, sizeof value, "%.17g", c.value);
        EXPECT_EQ(Render(c), c.expected) << Name(c.text) << " arg " << c.arg << " value " << value << " sep '" << c.sep
                                         << "'";
    }
}

TEST(NumberTexts, ScientificFieldIsAlways22Characters) {
    for (const TextCase& c : kTextCases) {
        if (c.text != Text::Scientific) continue;
        EXPECT_EQ(ScientificField(c.value).size(), 22u) << c.value;
    }
}

TEST(NumberTexts, PlainInteger) {
    struct Case {
        std::int64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"}, {-17, "-17"}, {7, "7"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlainInteger(c.value), c.expected);
}

TEST(NumberTexts, DigitCountBelowTwoBehavesAsTwo) {
    for (double v : {0.0, 0.000003, 0.0123456, 0.5, 9.96, 12.3456, 99.6, 1234.56, -987.6}) {
        const std::string two = FormatReal(2, v, ".");
        for (int k : {1, 0, -1, -2147483647 - 1}) EXPECT_EQ(FormatReal(k, v, "."), two) << "k " << k << " value " << v;
    }
}

// The 15-digit rounding against an independent reading of the exact binary
// value: its full decimal expansion, rounded by hand, halves away from zero.
std::string ExpectedScientific(double value) {
    std::vector<char> buf(1200);
    std::snprintf(buf.data(), buf.size(), "%.1000e", std::fabs(value));
    std::string digits;
    const char* p = buf.data();
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits += *p;
    }
    int exponent = std::atoi(p + 1);
    std::string kept = digits.substr(0, 15);
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        } else {
            ++kept[i];
        }
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return std::string(value < 0 ? "-" : " ") + kept[0] + "." + kept.substr(1) + tail;
}

TEST(NumberTexts, FifteenDigitRoundingAgreesWithExactExpansion) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-320, 300);
    std::uniform_int_distribution<long long> integer(1, 999999999999999999LL);
    for (int i = 0; i < 20000; ++i) {
        double v = 0.0;
        switch (i % 4) {
            case 0: v = mantissa(rng) * std::pow(10.0, exponent(rng)); break;
            case 1: v = static_cast<double>(integer(rng)); break;            // many exact halves and long tails
            case 2: v = static_cast<double>(integer(rng) % 100000000) / 1024.0; break;  // exact binary fractions
            case 3: v = -static_cast<double>(integer(rng) % 100000000000000000LL) / 2.0; break;
        }
        if (v == 0.0) continue;
        ASSERT_EQ(ScientificField(v), ExpectedScientific(v)) << std::hexfloat << v;
    }
}

// SixDecimalField takes a shortcut for values below 10; its texts must be
// those of the fixed text, which rounds the 15-digit decimal. Values written
// with a 5 in the seventh decimal lie, in binary, just below or above the
// half, where the two roundings part unless the decimal decides. The search
// compares the fields of an enclosure's two ends through SameSixDecimalField.
TEST(NumberTexts, SixDecimalFieldIsTheFixedTextOfFifteenDigits) {
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> uniform(0.0, 10.0);
    std::uniform_int_distribution<long long> micros(0, 9999999);
    std::vector<double> values = {0.0, -0.0, 5e-7, 4.9999999999999e-7, 1e-300, 9.9999995, 9.999999499999999,
                                  10.0, 10.0000005, 12.3456785, -0.2, -1.0, 1e300, std::nan(""), HUGE_VAL};
    for (int i = 0; i < 20000; ++i) {
        const long long k = micros(rng);
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%06lld5", k / 1000000, k % 1000000);
        const double half = std::strtod(text, nullptr);
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 10.0));
        values.push_back(uniform(rng));
        values.push_back(uniform(rng) * 1e-5);
    }
    // the fixed text, right-aligned in ten places
    const auto field = [](double v) {
        std::string text = FixedText(v, 6, ".");
        if (text.size() < 10) text.insert(0, 10 - text.size(), ' ');
        return text;
    };
    for (const double v : values) {
        ASSERT_EQ(SixDecimalField(v), field(v)) << std::hexfloat << v;
        // the two ends of an enclosure print alike or not
        for (const double w : {std::nextafter(v, 0.0), std::nextafter(v, 10.0), v * (1.0 + 1e-9), v + 1e-7})
            ASSERT_EQ(SameSixDecimalField(v, w), field(v) == field(w)) << std::hexfloat << v << " " << w;
    }
}

// Qt sets the process locale from the environment; a German LC_NUMERIC must
// not change any text.
TEST(NumberTexts, ProcessLocaleDoesNotMatter) {
    std::vector<std::string> before;
    for (const TextCase& c : kTextCases) before.push_back(Render(c));
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    std::vector<std::string> after;
    for (const TextCase& c : kTextCases) after.push_back(Render(c));
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(after, before);
}

struct DateTimeCase {
    LocalDateTime moment;
    bool regional;  // German short date and long time instead of the ISO-like texts
    const char* expected;
};

std::string GermanDate(const LocalDateTime& m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", m.day, m.month, m.year);
    return buf;
}

std::string GermanTime(const LocalDateTime& m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", m.hour, m.minute, m.second);
    return buf;
}

TEST(NumberTexts, DateTimeText) {
    const DateTimeCase cases[] = {
        {{2024, 3, 5, 7, 8, 9}, false, "2024-03-05 07:08:09"},
        {{2024, 3, 5, 0, 0, 0}, false, "2024-03-05"},
        {{2024, 3, 5, 0, 0, 1}, false, "2024-03-05 00:00:01"},
        {{2024, 3, 5, 0, 1, 0}, false, "2024-03-05 00:01:00"},
        {{2024, 12, 31, 23, 59, 59}, false, "2024-12-31 23:59:59"},
        {{2024, 3, 5, 7, 8, 9}, true, "05.03.2024 7:08:09"},
        {{2024, 3, 5, 0, 0, 0}, true, "05.03.2024"},
        {{2024, 3, 5, 12, 0, 0}, true, "05.03.2024 12:00:00"},
    };
    for (const DateTimeCase& c : cases) {
        RegionalSettings regional;
        if (c.regional) {
            regional.short_date = GermanDate;
            regional.long_time = GermanTime;
        }
        EXPECT_EQ(DateTimeText(regional, c.moment), c.expected);
        // Without a moment the regional clock is read.
        regional.now = [&c] { return c.moment; };
        EXPECT_EQ(DateTimeText(regional), c.expected);
    }
}

TEST(NumberTexts, DateTimeTextWithoutClockReadsTheSystemClock) {
    const RegionalSettings regional;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const LocalDateTime before = SystemLocalNow();
        const std::string text = DateTimeText(regional);
        const LocalDateTime after = SystemLocalNow();
        if (before.second != after.second || before.minute != after.minute) continue;  // a second passed
        EXPECT_GE(before.year, 2024);
        EXPECT_TRUE(before.month >= 1 && before.month <= 12 && before.day >= 1 && before.day <= 31);
        EXPECT_TRUE(before.hour >= 0 && before.hour <= 23 && before.minute >= 0 && before.minute <= 59);
        EXPECT_EQ(text, DateTimeText(regional, before));
        return;
    }
    FAIL() << "the clock did not hold still for five attempts";
}

}  // namespace
}  // namespace stp
