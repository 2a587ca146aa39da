#pragma once
// Regional settings that the number texts and the date-time text need. They
// are read once at program start by the window and passed in; nothing in
// design/ asks the system for them.
#include <functional>
#include <string>

namespace stp {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

struct RegionalSettings {
    // Decimal separator of the second family of number texts and of the prompts.
    std::string decimal_separator = ".";
    // The local clock.
    std::function<LocalDateTime()> now;
    // Regional short date and long time formats; empty means ISO-like
    // ("YYYY-MM-DD", "HH:MM:SS").
    std::function<std::string(const LocalDateTime&)> short_date;
    std::function<std::string(const LocalDateTime&)> long_time;
};

// The system clock as local time.
LocalDateTime SystemLocalNow();

}  // namespace stp
