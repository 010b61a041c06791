#pragma once
// A time zone given by hand: one offset, optionally changed from given UTC moments on (daylight
// saving starting or ending). For tests and for runs that must not depend on the machine's zone.
#include <chrono>
#include <map>

#include "engine/core/TimeZone.h"

class FixedTimeZone final : public TimeZone {
public:
    explicit FixedTimeZone(std::chrono::seconds offset) : baseOffset(offset) {}
    // From the UTC moment `from` on, the offset is `offset` (until a later change).
    FixedTimeZone& ChangeAt(UtcTime from, std::chrono::seconds offset) {
        changes[from] = offset;
        return *this;
    }
    std::chrono::seconds OffsetAt(UtcTime moment) const override {
        auto after = changes.upper_bound(moment);
        return after == changes.begin() ? baseOffset : std::prev(after)->second;
    }

private:
    std::chrono::seconds baseOffset;
    std::map<UtcTime, std::chrono::seconds> changes;
};
