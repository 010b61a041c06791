#pragma once
// Haptic patterns played as game-controller rumble: every connected controller that can rumble gets
// the pattern; with none connected nothing happens. The controllers are reached through a
// RumbleOutput: SDL's controllers in a window (engine/platform/SdlRumbleOutput.h), a fake in tests.
//
// Patterns: LightImpact is a short soft tap (40 ms); Success a longer, stronger buzz (150 ms).
#include <cstdint>
#include <memory>

#include "engine/haptics/Haptics.h"

class RumbleOutput {
public:
    virtual ~RumbleOutput() = default;
    virtual int ControllerCount() = 0;
    // Motor strengths 0 … 65535 (low: the heavy motor, high: the light one), duration in ms.
    virtual void Rumble(int controller, uint16_t low, uint16_t high, uint32_t milliseconds) = 0;
};

struct RumbleSettings {
    uint16_t low;
    uint16_t high;
    uint32_t milliseconds;
};

class ControllerRumble final : public HapticsDevice {
public:
    // Without an output nothing rumbles.
    explicit ControllerRumble(std::unique_ptr<RumbleOutput> output);
    ~ControllerRumble() override;
    void Play(HapticPattern pattern) override;
    static RumbleSettings SettingsFor(HapticPattern pattern);

private:
    std::unique_ptr<RumbleOutput> output;
};
