#pragma once
// A local time zone: its offset from UTC at a UTC moment (daylight saving included).
// SystemTimeZone asks the C library (the TZ variable, else /etc/localtime); tests use a
// FixedTimeZone so that east and west of UTC and daylight-saving changes are reproducible.
#include <chrono>

#include "engine/core/UtcTime.h"

class TimeZone {
public:
    virtual ~TimeZone() = default;
    // Local time minus UTC at that moment (east of UTC is positive).
    virtual std::chrono::seconds OffsetAt(UtcTime moment) const = 0;
};

class SystemTimeZone final : public TimeZone {
public:
    std::chrono::seconds OffsetAt(UtcTime moment) const override;
};
