/*
 * Labels the profiled phases; the table is indexed by enum value, so it must keep ProfiledPhase's
 * order.
 */
#include "engine/core/FrameProfile.h"

const char* FrameProfile::Name(ProfiledPhase p) {
    static constexpr const char* kNames[kPhases] = {"input",      "physics", "update", "routines",
                                                    "lateUpdate", "render",  "ui",     "endOfFrame"};
    return kNames[static_cast<size_t>(p)];
}
