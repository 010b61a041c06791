/*
 * Keeps the player's on/off settings in the preferences and pushes each one to the system it
 * governs. At scene load, Awake reads every setting and applies it; later a button's Toggle goes
 * through Set, which stores the new value, then Apply, which switches the audio, haptics or
 * renderer and rewrites the label. Reading needs no instance, since Get works on the preferences
 * alone.
 */
#include "flow/GameSettings.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "flow/PauseMenu.h"
#include "sdk/varnel/Varnel.h"

Ref<GameSettings> GameSettings::Instance;

namespace {
constexpr size_t Index(Setting s) {
    return static_cast<size_t>(s);
}
// In the order of Setting, like kKeys and kCaptions: a new or moved setting must change place in
// all three. The false is FrameTime.
constexpr bool kDefaults[] = {true, true, true, true, false, true};

void SetQuality(bool high) {
    if (RenderSystem* r = RenderSystem::Current())  // none headless without screenshots
        r->SetQuality(high ? RenderQuality::High : RenderQuality::Low);
}
}  // namespace

void GameSettings::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("settingsPanel", settingsPanel);
    // Each label is bound by name to its enum slot, so the scene's data doesn't depend on the
    // order of Setting.
    v.Field("soundLabel", labels[Index(Setting::Sound)]);
    v.Field("musicLabel", labels[Index(Setting::Music)]);
    v.Field("hapticsLabel", labels[Index(Setting::Haptics)]);
    v.Field("analyticsLabel", labels[Index(Setting::Analytics)]);
    v.Field("frameTimeLabel", labels[Index(Setting::FrameTime)]);
    v.Field("qualityLabel", labels[Index(Setting::HighQuality)]);
}

bool GameSettings::Get(Setting s) {
    const int fallback = kDefaults[Index(s)] ? 1 : 0;
    // Any stored non-zero number counts as on. With "SoundEffectsOn" absent the fallback 1 gives
    // true, so a first toggle stores 0.
    return PlayerPrefs::GetInt(kKeys[Index(s)], fallback) != 0;
}

void GameSettings::ApplyStoredQuality() {
    SetQuality(Get(Setting::HighQuality));
}

void GameSettings::Awake() {
    Instance = this;
    // Stored settings hold from the first moment of the scene, before anything plays.
    for (size_t i = 0; i < Index(Setting::Count); ++i) {
        const auto s = static_cast<Setting>(i);
        Apply(s, Get(s));
    }
    if (settingsPanel)
        settingsPanel->SetActive(false);
}

void GameSettings::OnDestroy() {
    // Clears the pointer only while it still names this object, so a successor that has already
    // run Awake stays registered.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void GameSettings::Set(Setting s, bool on) {
    if (s == Setting::Analytics) {
        Varnel::SetAnalyticsEnabled(on);  // stores the SDK's own switch and saves
    } else {
        PlayerPrefs::SetInt(std::string(kKeys[Index(s)]), on ? 1 : 0);
        PlayerPrefs::Save();
    }
    Apply(s, on);
}

void GameSettings::Apply(Setting s, bool on) {
    switch (s) {
        case Setting::Sound:
            if (Audio* a = Audio::Get())
                a->SetEffectsOn(on);
            break;
        case Setting::Music:
            if (Audio* a = Audio::Get())
                a->SetMusicOn(on);
            break;
        case Setting::Haptics:
            if (Haptics* h = Haptics::Get())
                h->SetEnabled(on);
            break;
        case Setting::HighQuality:
            SetQuality(on);
            break;
        // These cases switch nothing here; only their label is updated below.
        case Setting::Analytics:  // the SDK reads its switch itself
        case Setting::FrameTime:  // FrameTimeSetting shows or hides the readout
        case Setting::Count:
            break;
    }
    ShowState(s, on);
}

void GameSettings::ShowState(Setting s, bool on) {
    // A setting without a label in the scene is skipped; Sound switched off reads "SOUND: OFF".
    if (Text* label = labels[Index(s)].Get())
        label->text = std::string(kCaptions[Index(s)]) + (on ? ": ON" : ": OFF");
}

void GameSettings::OpenSettings() {
    if (settingsPanel)
        settingsPanel->SetActive(true);
    // Comes after the panel's change, so the menu sees the new state if it asks IsOpen.
    if (PauseMenu* menu = PauseMenu::Instance.Get())
        menu->UpdateJoystick();
}

void GameSettings::CloseSettings() {
    if (settingsPanel)
        settingsPanel->SetActive(false);
    if (PauseMenu* menu = PauseMenu::Instance.Get())
        menu->UpdateJoystick();
}

bool GameSettings::IsOpen() const {
    return settingsPanel && settingsPanel->ActiveSelf();
}

void GameSettings::RefreshSettings() {
    for (size_t i = 0; i < Index(Setting::Count); ++i) {
        const auto s = static_cast<Setting>(i);
        // Only the labels are redrawn from the stored values; nothing is applied again.
        ShowState(s, Get(s));
    }
}
