#pragma once
// An armed enemy with a gun: walks toward the player at half the basic enemy's speed (2 units per
// second) while it chases and fires a bullet every 3.5 s (see ArmedOpponent).
#include "enemies/ArmedOpponent.h"
#include "enemies/Gun.h"

class GunOpponent final : public ArmedOpponent {
public:
    static constexpr float kWalkSpeed = 2.0f;  // units per second

    GunOpponent() : ArmedOpponent(kWalkSpeed) {}

    // The gun in the enemy's hand.
    Ref<Gun> gun;

    Weapon* HeldWeapon() const override { return gun.Get(); }
    void VisitFields(FieldVisitor& v) override;
};
