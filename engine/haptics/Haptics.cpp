/*
 * Routes the static Play through the current engine's Haptics system to its devices, in the order
 * they were added, unless haptics are switched off.
 */
#include "engine/haptics/Haptics.h"

#include "engine/core/Engine.h"

const char* HapticPatternName(HapticPattern pattern) {
    return pattern == HapticPattern::LightImpact ? "LightImpact" : "Success";
}

Haptics* Haptics::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<Haptics>() : nullptr;
}

void Haptics::Play(HapticPattern pattern) {
    if (Haptics* h = Get())
        h->PlayOnDevices(pattern);
}

void Haptics::PlayOnDevices(HapticPattern pattern) {
    if (!enabled)
        return;
    for (const auto& d : devices)
        d->Play(pattern);
}
