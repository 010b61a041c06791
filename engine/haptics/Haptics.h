#pragma once
// Haptic feedback: the light-impact and success patterns. The game calls Haptics::Play; every
// device attached to the current engine's Haptics gets the call (a rumbling game controller, a
// recorder for tests and traces). With no Haptics system or no device, nothing happens.
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"

enum class HapticPattern { LightImpact, Success };

const char* HapticPatternName(HapticPattern pattern);

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    virtual void Play(HapticPattern pattern) = 0;
};

// Keeps every call, for tests and the trace.
class RecordingHaptics final : public HapticsDevice {
public:
    void Play(HapticPattern pattern) override { played.push_back(pattern); }
    std::vector<HapticPattern> played;
};

class Haptics final : public EngineSystem {
public:
    static Haptics* Get();
    static void Play(HapticPattern pattern);

    void AddDevice(std::shared_ptr<HapticsDevice> device) { devices.push_back(std::move(device)); }
    void PlayOnDevices(HapticPattern pattern);
    // Off: nothing reaches the devices (the player's setting).
    void SetEnabled(bool on) { enabled = on; }
    bool Enabled() const { return enabled; }

private:
    bool enabled = true;
    std::vector<std::shared_ptr<HapticsDevice>> devices;
};
