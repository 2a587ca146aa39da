#pragma once
// The user's regional settings as the system locale states them, read once
// when the program starts.
#include <QLocale>

#include "design/regional.h"

namespace stp::ui {

// Decimal separator, short date and long time formats of `locale`. The C
// locale keeps the point and the ISO-like date and time of design/.
RegionalSettings RegionalSettingsFrom(const QLocale& locale);

// The same for QLocale::system().
RegionalSettings SystemRegionalSettings();

// The locale's long time format without a time-zone field, which the clock
// of a run does not carry ("HH:mm:ss t" becomes "HH:mm:ss").
QString LongTimeFormat(const QLocale& locale);

}  // namespace stp::ui
