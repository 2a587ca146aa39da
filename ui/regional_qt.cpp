/*
 * Turns a QLocale into the decimal separator and the two formatters for date and time. The C
 * locale returns early with the default-constructed settings. The formatters hold their own copy
 * of the locale, so they stay usable after the caller's object is gone.
 */
#include "ui/regional_qt.h"

#include <QDate>
#include <QTime>

namespace stp::ui {

namespace {

bool IsCLocale(const QLocale& locale) {
    return locale.language() == QLocale::C || locale.name() == QLatin1String("C");
}

}  // namespace

QString LongTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop every unquoted run of 't' (the time-zone field) with the blanks
    // around it; quoted literal text stays as it is.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (ch == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t')) {
            while (!out.isEmpty() && out.back() == QLatin1Char(' ')) out.chop(1);
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
            continue;
        }
        out += ch;
    }
    // A leading zone field leaves the blank behind it: "t HH:mm" arrives here as " HH:mm".
    return out.trimmed();
}

RegionalSettings RegionalSettingsFrom(const QLocale& locale) {
    RegionalSettings regional;
    if (IsCLocale(locale)) return regional;

    regional.decimal_separator = locale.decimalPoint().toStdString();
    regional.short_date = [locale](const LocalDateTime& m) {
        return locale.toString(QDate(m.year, m.month, m.day), QLocale::ShortFormat).toStdString();
    };
    // The format is worked out once, at capture, not on each call.
    regional.long_time = [locale, format = LongTimeFormat(locale)](const LocalDateTime& m) {
        return locale.toString(QTime(m.hour, m.minute, m.second), format).toStdString();
    };
    return regional;
}

RegionalSettings SystemRegionalSettings() { return RegionalSettingsFrom(QLocale::system()); }

}  // namespace stp::ui
