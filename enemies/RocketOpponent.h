#pragma once
// An armed enemy with a rocket launcher: keeps its place while it chases, only turning to face the
// player, and fires a missile every 3.5 s (see ArmedOpponent).
#include "enemies/ArmedOpponent.h"
#include "enemies/RocketLauncher.h"

class RocketOpponent final : public ArmedOpponent {
public:
    RocketOpponent() : ArmedOpponent(0.0f) {}

    // The rocket launcher in the enemy's hand.
    Ref<RocketLauncher> rocketLauncher;

    Weapon* HeldWeapon() const override { return rocketLauncher.Get(); }
    void VisitFields(FieldVisitor& v) override;
};
