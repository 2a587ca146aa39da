// What the value prompt accepts while the user types, and the value it
// hands back when the text is confirmed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "design/prompt_text.h"

namespace stp {
namespace {

const std::string kZeros400(400, '0');

struct ValidityCase {
    std::string text;
    ValueKind kind;
    double lower, upper;
    std::string sep;
    bool accepted;
};

constexpr ValueKind R = ValueKind::Real;
constexpr ValueKind I = ValueKind::Integer;

const std::vector<ValidityCase> kValidityCases = {
    // Real values without a range.
    {"0.3", R, 0, 0, ".", true},
    {"  0.3", R, 0, 0, ".", true},
    {"0.3 ", R, 0, 0, ".", false},  // nothing may follow the number
    {"", R, 0, 0, ".", false},
    {"   ", R, 0, 0, ".", false},
    {"-", R, 0, 0, ".", false},
    {"+", R, 0, 0, ".", false},
    {"-0.5", R, 0, 0, ".", true},
    {"+0.5", R, 0, 0, ".", true},
    {"- 0.5", R, 0, 0, ".", false},
    {"--1", R, 0, 0, ".", false},
    {"+-1", R, 0, 0, ".", false},
    {"5.", R, 0, 0, ".", true},
    {".5", R, 0, 0, ".", true},
    {".", R, 0, 0, ".", false},
    {"-.", R, 0, 0, ".", false},
    {"1.2.3", R, 0, 0, ".", false},
    {"1..2", R, 0, 0, ".", false},
    {"1e-3", R, 0, 0, ".", true},
    {"1E-3", R, 0, 0, ".", true},
    {"1e+3", R, 0, 0, ".", true},
    {"1.e3", R, 0, 0, ".", true},
    {"1e", R, 0, 0, ".", false},
    {"1E+", R, 0, 0, ".", false},
    {"1e-", R, 0, 0, ".", false},
    {"e5", R, 0, 0, ".", false},
    {".e5", R, 0, 0, ".", false},
    {"1e5.5", R, 0, 0, ".", false},
    {"1e5e5", R, 0, 0, ".", false},
    {"12abc", R, 0, 0, ".", false},
    {"1d5", R, 0, 0, ".", false},
    {"abc", R, 0, 0, ".", false},
    {"\t1", R, 0, 0, ".", false},
    {"1 000", R, 0, 0, ".", false},
    {"1,000.5", R, 0, 0, ".", false},  // no group separators
    {"1,5", R, 0, 0, ".", false},      // a comma only where it is the regional separator
    {"inf", R, 0, 0, ".", false},
    {"-Infinity", R, 0, 0, ".", false},
    {"nan", R, 0, 0, ".", false},
    {"0x1p3", R, 0, 0, ".", false},
    {"1.7976931348623157e308", R, 0, 0, ".", true},
    {"1.8e308", R, 0, 0, ".", false},  // beyond a double
    {"-1e400", R, 0, 0, ".", false},
    {"1e99999999999999999999", R, 0, 0, ".", false},
    {"1" + kZeros400 + "e-50", R, 0, 0, ".", false},  // 10^350 despite the negative exponent
    {"1e-400", R, 0, 0, ".", true},                   // underflow reads as 0
    {"0." + kZeros400 + "1e10", R, 0, 0, ".", true},  // 10^-391
    {"1e-99999999999999999999", R, 0, 0, ".", true},
    {"0e99999999999999999999", R, 0, 0, ".", true},

    // Real values with a comma as regional separator: a point is accepted too.
    {"1,5", R, 0, 0, ",", true},
    {"1.5", R, 0, 0, ",", true},
    {",5", R, 0, 0, ",", true},
    {"5,", R, 0, 0, ",", true},
    {"-1,5e3", R, 0, 0, ",", true},
    {",", R, 0, 0, ",", false},
    {"1,5.2", R, 0, 0, ",", false},  // two separators
    {"1.5,2", R, 0, 0, ",", false},
    {"1,,5", R, 0, 0, ",", false},
    {"1.000,5", R, 0, 0, ",", false},
    {"1 5", R, 0, 0, ",", false},
    {"1\xD9\xAB" "5", R, 0, 0, "\xD9\xAB", true},  // a two-byte separator
    {"1\xD9" "5", R, 0, 0, "\xD9\xAB", false},

    // Ranges, both ends included; the range of "Eingabe alpha=".
    {"0.3", R, 0, 0.2, ".", false},
    {"0.2", R, 0, 0.2, ".", true},
    {"0", R, 0, 0.2, ".", true},
    {"-0", R, 0, 0.2, ".", true},
    {"2e-1", R, 0, 0.2, ".", true},
    {"0,2", R, 0, 0.2, ",", true},
    {"0,3", R, 0, 0.2, ",", false},
    {"-0.0001", R, 0, 0.2, ".", false},
    {"0.2000000000000001", R, 0, 0.2, ".", false},
    {"1e-400", R, 0, 0.2, ".", true},
    {"abc", R, 0, 0.2, ".", false},
    // "Eingabe palpha=".
    {"1", R, 0, 1, ".", true},
    {"1.0000001", R, 0, 1, ".", false},
    {"-1E-3", R, 0, 1, ".", false},
    {"1E-3", R, 0, 1, ".", true},
    // "Eingabe Faktor=".
    {"0", R, 1, 10, ".", false},
    {"11", R, 1, 10, ".", false},
    {"1", R, 1, 10, ".", true},
    {"10", R, 1, 10, ".", true},
    {"10.000001", R, 1, 10, ".", false},
    {"0.999999", R, 1, 10, ".", false},
    // No range test unless lower < upper.
    {"5", R, 1, 1, ".", true},
    {"-7", R, 2, 1, ".", true},
    {"1e300", R, 0, 0, ".", true},

    // Integers without a range ("Eingabe N=").
    {"0", I, 0, 0, ".", true},
    {"-5", I, 0, 0, ".", true},
    {"+42", I, 0, 0, ".", true},
    {"  42", I, 0, 0, ".", true},
    {"42 ", I, 0, 0, ".", false},
    {"2147483647", I, 0, 0, ".", true},
    {"2147483648", I, 0, 0, ".", false},
    {"-2147483648", I, 0, 0, ".", true},
    {"-2147483649", I, 0, 0, ".", false},
    {"99999999999999999999", I, 0, 0, ".", false},
    {"00000000000000000000012", I, 0, 0, ".", true},
    {"-0", I, 0, 0, ".", true},
    {"", I, 0, 0, ".", false},
    {"-", I, 0, 0, ".", false},
    {"+", I, 0, 0, ".", false},
    {"--1", I, 0, 0, ".", false},
    {"4.2", I, 0, 0, ".", false},
    {"4.", I, 0, 0, ".", false},
    {"4,2", I, 0, 0, ",", false},
    {"1e3", I, 0, 0, ".", false},
    {"0x10", I, 0, 0, ".", false},
    {"$10", I, 0, 0, ".", false},
    {"12a", I, 0, 0, ".", false},
    {"1 000", I, 0, 0, ".", false},
    // Integers with a range.
    {"0", I, 1, 10, ".", false},
    {"11", I, 1, 10, ".", false},
    {"1", I, 1, 10, ".", true},
    {"10", I, 1, 10, ".", true},
    {"-2147483648", I, -2147483648.0, 2147483647.0, ".", true},
    {"2147483647", I, -2147483648.0, 2147483647.0, ".", true},
    {"7", I, 10, 1, ".", true},
};

TEST(PromptText, Validity) {
    for (const ValidityCase& c : kValidityCases) {
        EXPECT_EQ(PromptTextValid(c.text, c.kind, c.lower, c.upper, c.sep), c.accepted)
            << "text '" << c.text << "' kind " << static_cast<int>(c.kind) << " range [" << c.lower << ", " << c.upper
            << "] sep '" << c.sep << "'";
    }
}

// A text that the prompt accepts converts; one that it refuses (without a
// range) does not.
TEST(PromptText, ParsersAgreeWithValidity) {
    for (const ValidityCase& c : kValidityCases) {
        if (c.lower < c.upper) continue;
        const bool parsed =
            c.kind == I ? ParseIntegerText(c.text).has_value() : ParseRealText(c.text, c.sep).has_value();
        EXPECT_EQ(parsed, c.accepted) << "text '" << c.text << "'";
    }
}

// A refused text always has a reason, an accepted one never.
TEST(PromptText, RefusalReasonExactlyForRefusedTexts) {
    for (const ValidityCase& c : kValidityCases) {
        const auto reason = PromptTextRefusal(c.text, c.kind, c.lower, c.upper, c.sep);
        EXPECT_EQ(reason.has_value(), !c.accepted) << "text '" << c.text << "'";
        if (reason) {
            EXPECT_FALSE(reason->empty()) << "text '" << c.text << "'";
        }
    }
}

struct RefusalCase {
    std::string text;
    ValueKind kind;
    double lower, upper;
    std::string sep;
    std::string reason;
};

TEST(PromptText, RefusalReasonSaysWhy) {
    const std::vector<RefusalCase> cases = {
        // Nothing typed yet.
        {"", R, 0, 1, ".", "Wert fehlt"},
        {"   ", I, 0, 0, ".", "Wert fehlt"},
        // Not a number of any kind.
        {"abc", R, 0, 1, ".", "keine Zahl"},
        {"0,5", R, 0, 1, ".", "keine Zahl"},  // a comma where the region writes a point
        {"1.2.3", R, 0, 0, ",", "keine Zahl"},
        {"1e", R, 0, 0, ".", "keine Zahl"},
        {"-", I, 0, 0, ".", "keine Zahl"},
        {"12a", I, 0, 0, ".", "keine Zahl"},
        {"3%", R, 0, 1, ".", "keine Zahl"},
        // Beyond the doubles.
        {"1e400", R, 0, 0, ".", "Zahl zu groß"},
        {"-1.8e308", R, 0, 0, ".", "Zahl zu groß"},
        // A number, but not an integer where one is asked.
        {"12.5", I, 0, 0, ".", "ganze Zahl erwartet"},
        {"12,5", I, 0, 0, ",", "ganze Zahl erwartet"},
        {"4.", I, 0, 0, ".", "ganze Zahl erwartet"},
        {"1e3", I, 0, 0, ".", "ganze Zahl erwartet"},
        // Integers beyond 32 bits.
        {"2147483648", I, 0, 0, ".", "zu groß für eine ganze Zahl"},
        {" +99999999999999999999", I, 0, 0, ".", "zu groß für eine ganze Zahl"},
        {"-2147483649", I, 0, 0, ".", "zu klein für eine ganze Zahl"},
        // Outside the range, its ends in the regional notation.
        {"3", R, 0, 1, ".", "Wert muss zwischen 0 und 1 liegen"},
        {"0.3", R, 0, 0.2, ".", "Wert muss zwischen 0 und 0.2 liegen"},
        {"0,3", R, 0, 0.2, ",", "Wert muss zwischen 0 und 0,2 liegen"},
        {"-1e-3", R, 0, 0.2, ",", "Wert muss zwischen 0 und 0,2 liegen"},
        {"0", I, 1, 10, ".", "Wert muss zwischen 1 und 10 liegen"},
        {"11", I, 1, 10, ",", "Wert muss zwischen 1 und 10 liegen"},
    };
    for (const RefusalCase& c : cases) {
        const auto reason = PromptTextRefusal(c.text, c.kind, c.lower, c.upper, c.sep);
        ASSERT_TRUE(reason.has_value()) << "text '" << c.text << "'";
        EXPECT_EQ(*reason, c.reason) << "text '" << c.text << "' sep '" << c.sep << "'";
    }
}

struct RealCase {
    std::string text;
    std::string sep;
    double expected;
};

TEST(PromptText, RealConversionIsCorrectlyRounded) {
    const std::vector<RealCase> cases = {
        {"0.3", ".", 0.3},
        {"0,3", ",", 0.3},
        {"0.3", ",", 0.3},
        {"  -1.5e-3", ".", -1.5e-3},
        {"+.5", ".", 0.5},
        {"5.", ".", 5.0},
        {"1,25", ",", 1.25},
        {"-1,5E3", ",", -1500.0},
        {"0.1000000000000000055511151231257827", ".", 0.1},
        {"9007199254740993", ".", 9007199254740992.0},  // a tie goes to the even neighbour
        {"9007199254740995", ".", 9007199254740996.0},
        {"2.2250738585072011e-308", ".", 2.2250738585072011e-308},
        {"1.7976931348623158e308", ".", DBL_MAX},
        {"4.9406564584124654e-324", ".", std::numeric_limits<double>::denorm_min()},
        {"0." + kZeros400 + "1e400", ".", 0.1},
        {"1e-400", ".", 0.0},
        {"0.000001", ".", 0.000001},
        {"1\xD9\xAB" "5", "\xD9\xAB", 1.5},
    };
    for (const RealCase& c : cases) {
        const auto value = ParseRealText(c.text, c.sep);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
    }
    EXPECT_TRUE(std::signbit(*ParseRealText("-1e-400", ".")));
    EXPECT_FALSE(std::signbit(*ParseRealText("1e-400", ".")));
}

TEST(PromptText, IntegerConversion) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"0", 0}, {"-0", 0}, {"  +42", 42}, {"0007", 7}, {"-17", -17},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        const auto value = ParseIntegerText(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace stp
