#pragma once
// What the armed enemies' fight came to in the current play: projectiles the enemies launched,
// bullets the saber sent back and missiles that blew up. One per game scene (class-wide Instance,
// set at creation); the headless run summary reports it. Without one, nothing is counted.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CombatStats final : public Component {
public:
    static Ref<CombatStats> Instance;

    int shots = 0;
    int reflected = 0;
    int blasts = 0;

    static void CountShot();
    static void CountReflected();
    static void CountBlast();

    void Awake() override;
};
