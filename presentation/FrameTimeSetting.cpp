/*
 * Keeps no shown flag of its own: the readout object's active flag is the state, set from the
 * stored value in Awake and read back by IsShown before a toggle. Without a readout it counts as
 * hidden.
 */
#include "presentation/FrameTimeSetting.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"

void FrameTimeSetting::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("readout", readout);
}

void FrameTimeSetting::Awake() {
    if (GameObject* r = readout.Get())
        r->SetActive(PlayerPrefs::GetInt(kKey, 0) != 0);
}

bool FrameTimeSetting::IsShown() const {
    const GameObject* r = readout.Get();
    return r && r->ActiveSelf();
}

void FrameTimeSetting::ToggleFrameTime() {
    const bool show = !IsShown();
    if (GameObject* r = readout.Get())
        r->SetActive(show);
    PlayerPrefs::SetInt(kKey, show ? 1 : 0);
    PlayerPrefs::Save();
}
