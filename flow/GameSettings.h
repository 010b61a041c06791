#pragma once
// The player's settings, stored with the preferences and applied the moment they change: sound
// effects, music, haptics, analytics and the drawing quality (off: the renderer's low quality, for
// slow phones: a smaller shadow map, no anisotropic filtering). The settings panel's buttons flip them (actions
// ToggleSound, ToggleMusic, ToggleHaptics, ToggleAnalytics, and OpenSettings / CloseSettings for
// the panel); each button's label says the current state. The frame-time readout has its own
// switch (presentation/FrameTimeSetting.h, stored as "ShowFrameTime"); the panel's button presses
// it and then RefreshSettings, which shows every stored state again.
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameObject;
class Text;

enum class Setting { Sound, Music, Haptics, Analytics, FrameTime, HighQuality, Count };

class GameSettings final : public Component {
public:
    static Ref<GameSettings> Instance;

    // Integer preferences, 1 on and 0 off; absent: the default (everything on but the readout).
    // Analytics and the frame time use their owners' keys.
    static constexpr std::array<std::string_view, static_cast<size_t>(Setting::Count)> kKeys = {
        "SoundEffectsOn", "MusicOn", "HapticsOn", "AnalyticsEnabled", "ShowFrameTime", "HighQuality"};
    static constexpr std::array<std::string_view, static_cast<size_t>(Setting::Count)> kCaptions = {
        "SOUND", "MUSIC", "VIBRATION", "ANALYTICS", "FRAME TIME", "HIGH QUALITY"};

    Ref<GameObject> settingsPanel;
    std::array<Ref<Text>, static_cast<size_t>(Setting::Count)> labels;  // one per setting, in order

    static bool Get(Setting setting);  // as stored (or its default)
    // The stored drawing quality, for a renderer added after the scene's settings were applied.
    static void ApplyStoredQuality();
    void Set(Setting setting, bool on);
    void Toggle(Setting setting) { Set(setting, !Get(setting)); }

    void ToggleSound() { Toggle(Setting::Sound); }
    void ToggleMusic() { Toggle(Setting::Music); }
    void ToggleHaptics() { Toggle(Setting::Haptics); }
    void ToggleAnalytics() { Toggle(Setting::Analytics); }
    void ToggleQuality() { Toggle(Setting::HighQuality); }
    void RefreshSettings();
    void OpenSettings();
    void CloseSettings();
    bool IsOpen() const;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(Setting setting, bool on);
    void ShowState(Setting setting, bool on);
};
