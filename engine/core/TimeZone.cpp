#include "engine/core/TimeZone.h"

#include <ctime>

std::chrono::seconds SystemTimeZone::OffsetAt(UtcTime moment) const {
    // localtime_r need not re-read TZ; tzset makes a changed TZ count.
    ::tzset();
    const std::time_t t = std::chrono::floor<std::chrono::seconds>(moment).time_since_epoch().count();
    std::tm local{};
    if (!::localtime_r(&t, &local))
        return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}
