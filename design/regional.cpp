#include "design/regional.h"

#include <chrono>
#include <ctime>

namespace stp {

LocalDateTime SystemLocalNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    LocalDateTime moment;
    moment.year = local.tm_year + 1900;
    moment.month = local.tm_mon + 1;
    moment.day = local.tm_mday;
    moment.hour = local.tm_hour;
    moment.minute = local.tm_min;
    // A leap second shows as the last second of its minute.
    moment.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return moment;
}

}  // namespace stp
