/*
 * Writes start milestones to stderr, each measured from one origin that the first mark fixes and
 * later marks reuse.
 */
#include "engine/core/StartTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
struct Origin {
    bool on = false;
    long long ns = 0;  // since the epoch
};

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

const Origin& TheOrigin() {
    static const Origin origin = [] {
        Origin o;
        const char* value = std::getenv("BOOM_START_TIMES");
        o.on = value != nullptr;
        char* end = nullptr;
        const long long given = value ? std::strtoll(value, &end, 10) : 0;
        constexpr long long kYear2001 = 978307200LL * 1000000000LL;  // anything earlier is not a moment
        // The given moment counts only when strtoll consumed the whole value: "12ab" leaves end at
        // the 'a', so the origin becomes the present moment, as it does for an empty value or one
        // that is too early.
        o.ns = value && end != value && *end == '\0' && given > kYear2001 ? given : NowNs();
        return o;
    }();
    return origin;
}
}  // namespace

void StartTimes::Mark(const char* what) {
    const Origin& origin = TheOrigin();
    if (!origin.on)
        return;
    static std::mutex writing;  // marks may come from the loading thread too
    // Held across the write, so marks from two threads come out one after the other.
    const std::lock_guard<std::mutex> lock(writing);
    std::fprintf(stderr, "start: %s %.1f\n", what, static_cast<double>(NowNs() - origin.ns) / 1e6);
}
