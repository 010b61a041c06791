/*
 * Passes each pattern's name to the trace and drives no device.
 */
#include "app/TraceHaptics.h"

#include "engine/content/Trace.h"

void TraceHaptics::Play(HapticPattern pattern) {
    Trace::Haptic(HapticPatternName(pattern));
}
