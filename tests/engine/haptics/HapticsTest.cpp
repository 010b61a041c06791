// Haptic patterns reach every attached device, and nothing happens without the system.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"

TEST(Haptics, PatternsReachEveryDeviceAndNoSystemMeansNoEffect) {
    Engine engine;
    Haptics::Play(HapticPattern::Success);  // no system: nothing, no crash
    auto& haptics = engine.AddSystem(std::make_unique<Haptics>());
    auto a = std::make_shared<RecordingHaptics>();
    auto b = std::make_shared<RecordingHaptics>();
    haptics.AddDevice(a);
    haptics.AddDevice(b);
    Haptics::Play(HapticPattern::LightImpact);
    Haptics::Play(HapticPattern::Success);
    const std::vector<HapticPattern> expected{HapticPattern::LightImpact, HapticPattern::Success};
    EXPECT_EQ(a->played, expected);
    EXPECT_EQ(b->played, expected);
    EXPECT_STREQ(HapticPatternName(HapticPattern::LightImpact), "LightImpact");
}
