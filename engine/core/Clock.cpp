/*
 * Tells the current UTC moment and the local offset. The static calls use the current engine's
 * clock and fall back to the machine's time and zone when Get finds none. The moment field serves
 * both as the fixed time and as the start of engine time, so the setters change it together with
 * the source.
 */
#include "engine/core/Clock.h"

#include "engine/core/Engine.h"

Clock::Clock() : zone(std::make_unique<SystemTimeZone>()) {}
Clock::~Clock() = default;

Clock* Clock::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<Clock>() : nullptr;
}

UtcTime Clock::SystemNow() {
    return std::chrono::time_point_cast<ClockTicks>(std::chrono::system_clock::now());
}

UtcTime Clock::UtcNow() {
    const Clock* c = Get();
    return c ? c->Now() : SystemNow();
}

std::chrono::seconds Clock::LocalOffsetAt(UtcTime at) {
    if (const Clock* c = Get())
        return c->OffsetAt(at);
    return SystemTimeZone().OffsetAt(at);
}

LocalTime Clock::ToLocal(UtcTime at) {
    // The offset is taken at the moment converted, not at the present one: 10:00 UTC with an
    // offset of 7200 seconds gives 12:00.
    return LocalTime((at + LocalOffsetAt(at)).time_since_epoch());
}

UtcTime Clock::Now() const {
    switch (source) {
        case Source::Fixed:
            return moment;
        case Source::EngineTime: {
            Engine* e = Engine::Current();
            const double seconds = e ? e->GetTime().unscaledTime : 0.0;
            // Engine seconds are a double, so they are rounded to the nearest tick: a start of
            // 12:00:00 and 90.0 seconds give 12:01:30.
            return moment + std::chrono::round<ClockTicks>(std::chrono::duration<double>(seconds));
        }
        case Source::System:
            break;
    }
    return SystemNow();
}

void Clock::SetFixed(UtcTime at) {
    source = Source::Fixed;
    moment = at;
}

void Clock::Advance(ClockTicks by) {
    // Under the system source Now does not read moment, so this has no effect on it.
    moment += by;
}

void Clock::FollowEngineTime(UtcTime start) {
    source = Source::EngineTime;
    moment = start;
}

void Clock::SetZone(std::unique_ptr<TimeZone> timeZone) {
    // A null argument selects the system zone, so zone stays non-null for OffsetAt and Zone, which
    // dereference it unchecked.
    zone = timeZone ? std::move(timeZone) : std::make_unique<SystemTimeZone>();
}
