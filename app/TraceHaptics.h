#pragma once
// A haptics device that writes every pattern played to the trace as a "haptic" line.
#include "engine/haptics/Haptics.h"

class TraceHaptics final : public HapticsDevice {
public:
    void Play(HapticPattern pattern) override;
};
