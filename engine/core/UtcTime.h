#pragma once
// Calendar moments in ticks of 100 nanoseconds: UtcTime on the UTC time line, LocalTime on a local
// wall clock. Ticks since 0001-01-01 00:00:00 are what stored moments are written in.
#include <chrono>
#include <cstdint>

using ClockTicks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using UtcTime = std::chrono::sys_time<ClockTicks>;
using LocalTime = std::chrono::local_time<ClockTicks>;

// 0001-01-01 00:00:00 is this many ticks before 1970-01-01 00:00:00.
inline constexpr int64_t kTicksBeforeUnixEpoch = 621'355'968'000'000'000;

inline int64_t TicksSinceYearOne(LocalTime t) { return t.time_since_epoch().count() + kTicksBeforeUnixEpoch; }
inline int64_t TicksSinceYearOne(UtcTime t) { return t.time_since_epoch().count() + kTicksBeforeUnixEpoch; }
inline UtcTime UtcFromTicksSinceYearOne(int64_t ticks) { return UtcTime(ClockTicks(ticks - kTicksBeforeUnixEpoch)); }
