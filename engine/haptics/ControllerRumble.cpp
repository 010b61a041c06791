/*
 * Maps a haptic pattern to motor strengths and a duration, and sends them to each controller index
 * the output reports.
 */
#include "engine/haptics/ControllerRumble.h"

ControllerRumble::ControllerRumble(std::unique_ptr<RumbleOutput> o) : output(std::move(o)) {}

ControllerRumble::~ControllerRumble() = default;

RumbleSettings ControllerRumble::SettingsFor(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::LightImpact:
            return {0x2000, 0x6000, 40};
        case HapticPattern::Success:
            return {0x7000, 0xB000, 150};
    }
    return {0, 0, 0};
}

void ControllerRumble::Play(HapticPattern pattern) {
    if (!output)
        return;
    const RumbleSettings s = SettingsFor(pattern);
    // Asked anew on each Play, so the count follows controllers that come and go.
    const int count = output->ControllerCount();
    for (int i = 0; i < count; ++i)
        output->Rumble(i, s.low, s.high, s.milliseconds);
}
