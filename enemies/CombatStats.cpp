/*
 * Each static counter goes through Instance, which the latest Awake overwrites, so callers hold no
 * reference to the component themselves.
 */
#include "enemies/CombatStats.h"

Ref<CombatStats> CombatStats::Instance;

void CombatStats::Awake() {
    Instance = this;
}

void CombatStats::CountShot() {
    if (CombatStats* stats = Instance.Get())
        ++stats->shots;
}

void CombatStats::CountReflected() {
    if (CombatStats* stats = Instance.Get())
        ++stats->reflected;
}

void CombatStats::CountBlast() {
    if (CombatStats* stats = Instance.Get())
        ++stats->blasts;
}
