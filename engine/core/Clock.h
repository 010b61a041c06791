#pragma once
// The calendar clock: the UTC moment now and the local zone's offset from UTC at any moment. Frame
// timing is Time's business; this clock is for moments kept beyond a run (analytics, stored times).
//
// Add one to an engine to choose its source and zone; without one the static readers use the
// system clock and zone. Sources:
//   System       the machine's clock (the default)
//   Fixed        a moment that stands still until set or advanced (tests)
//   EngineTime   a start moment plus the engine's unscaled time, so that a headless run and its
//                replay see the same moments
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/core/TimeZone.h"
#include "engine/core/UtcTime.h"

class Clock final : public EngineSystem {
public:
    Clock();
    ~Clock() override;

    // The current engine's clock, or nullptr.
    static Clock* Get();
    // Now, from the current engine's clock (the system clock without one).
    static UtcTime UtcNow();
    // The local zone's offset at a moment, from the current engine's clock (the system zone without one).
    static std::chrono::seconds LocalOffsetAt(UtcTime moment);
    static LocalTime ToLocal(UtcTime moment);
    static UtcTime SystemNow();

    UtcTime Now() const;
    std::chrono::seconds OffsetAt(UtcTime moment) const { return zone->OffsetAt(moment); }

    void UseSystemTime() { source = Source::System; }
    void SetFixed(UtcTime moment);
    // Moves the fixed moment (or the start of engine time) on.
    void Advance(ClockTicks by);
    void FollowEngineTime(UtcTime start);
    UtcTime EngineTimeStart() const { return moment; }
    void SetZone(std::unique_ptr<TimeZone> timeZone);
    const TimeZone& Zone() const { return *zone; }

private:
    enum class Source { System, Fixed, EngineTime };
    Source source = Source::System;
    UtcTime moment{};  // the fixed moment, or the start of engine time
    std::unique_ptr<TimeZone> zone;
};
