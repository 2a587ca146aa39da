// Regional settings taken from a Qt locale: the decimal separator and the
// short date and long time formats of the date-time text.
#include <QLocale>
#include <gtest/gtest.h>

#include "design/number_texts.h"
#include "ui/regional_qt.h"

namespace stp::ui {
namespace {

const LocalDateTime kMorning{2024, 3, 7, 9, 5, 3};
const LocalDateTime kMidnight{2024, 12, 31, 0, 0, 0};

TEST(RegionalQt, CLocaleKeepsThePointAndTheIsoDateAndTime) {
    const RegionalSettings r = RegionalSettingsFrom(QLocale::c());
    EXPECT_EQ(r.decimal_separator, ".");
    EXPECT_FALSE(r.short_date);
    EXPECT_FALSE(r.long_time);
    EXPECT_EQ(DateTimeText(r, kMorning), "2024-03-07 09:05:03");
}

struct LocaleCase {
    const char* locale;
    const char* separator;
    const char* morning;   // date-time text of 2024-03-07 09:05:03
    const char* midnight;  // date-time text of 2024-12-31 00:00:00
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.locale; }

class RegionalLocale : public ::testing::TestWithParam<LocaleCase> {};

// The long time format carries no time-zone field, and midnight shows the
// date alone.
TEST_P(RegionalLocale, SeparatorAndDateTimeText) {
    const LocaleCase& c = GetParam();
    const RegionalSettings r = RegionalSettingsFrom(QLocale(QString::fromLatin1(c.locale)));
    EXPECT_EQ(r.decimal_separator, c.separator);
    EXPECT_EQ(DateTimeText(r, kMorning), c.morning);
    EXPECT_EQ(DateTimeText(r, kMidnight), c.midnight);
}

INSTANTIATE_TEST_SUITE_P(Locales, RegionalLocale,
                         ::testing::Values(LocaleCase{"de_DE", ",", "07.03.24 09:05:03", "31.12.24"},
                                           LocaleCase{"en_GB", ".", "07/03/2024 09:05:03", "31/12/2024"},
                                           LocaleCase{"en_US", ".", "3/7/24 9:05:03 AM", "12/31/24"}));

TEST(RegionalQt, LongTimeFormatDropsOnlyTheZoneField) {
    EXPECT_EQ(LongTimeFormat(QLocale(QStringLiteral("de_DE"))), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(LongTimeFormat(QLocale(QStringLiteral("en_US"))), QStringLiteral("h:mm:ss AP"));
}

}  // namespace
}  // namespace stp::ui
