// The calendar clock: its sources and the system zone read from TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedTimeZone.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {
UtcTime Utc(int y, unsigned mo, unsigned d, int h = 0) {
    return UtcTime(sys_days{year{y} / month{mo} / day{d}} + hours{h});
}

// Sets TZ for one test and puts the old value back.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        ::setenv("TZ", tz, 1);
    }
    ~ScopedTz() {
        if (previous)
            ::setenv("TZ", previous->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous;
};
}  // namespace

TEST(Clock, SystemZoneFollowsTzWithItsDaylightSavingRules) {
    ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
    const SystemTimeZone zone;
    EXPECT_EQ(zone.OffsetAt(Utc(2026, 1, 15, 12)), -5h);
    EXPECT_EQ(zone.OffsetAt(Utc(2026, 7, 15, 12)), -4h);
    // Summer time ends at 02:00 local (06:00 UTC) on 2026-11-01.
    EXPECT_EQ(zone.OffsetAt(Utc(2026, 11, 1, 5)), -4h);
    EXPECT_EQ(zone.OffsetAt(Utc(2026, 11, 1, 6)), -5h);
    ScopedTz east("JST-9");
    EXPECT_EQ(zone.OffsetAt(Utc(2026, 7, 15, 12)), 9h);
}

TEST(Clock, SourcesAndZoneOfTheCurrentEngine) {
    const UtcTime before = Clock::SystemNow();
    EXPECT_GE(Clock::UtcNow(), before) << "without an engine the system clock answers";
    Engine engine;
    Clock& clock = engine.AddSystem(std::make_unique<Clock>());
    const UtcTime start = Utc(2026, 12, 24, 10);
    clock.SetFixed(start);
    clock.SetZone(std::make_unique<FixedTimeZone>(FixedTimeZone(1h).ChangeAt(start + 1h, 2h)));
    engine.Tick(0.25f);
    EXPECT_EQ(Clock::UtcNow(), start);
    clock.Advance(90min);
    EXPECT_EQ(Clock::UtcNow(), start + 90min);
    EXPECT_EQ(Clock::LocalOffsetAt(start), 1h);
    EXPECT_EQ(Clock::LocalOffsetAt(start + 1h), 2h);
    EXPECT_EQ(Clock::ToLocal(start + 90min).time_since_epoch(), (start + 90min + 2h).time_since_epoch());

    // Engine time: the start moment plus the unscaled seconds run, whatever the time scale.
    clock.FollowEngineTime(start);
    engine.GetTime().timeScale = 0.0f;
    engine.Tick(0.25f);
    EXPECT_EQ(Clock::UtcNow(), start + 500ms);
}
