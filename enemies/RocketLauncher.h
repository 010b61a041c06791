#pragma once
// The armed enemy's rocket launcher: each shot launches a "Missile" from the world pool at the fire
// point, turned half a turn about the fire point's vertical and scaled (15, 15, 15). The missile
// keeps the fire point's tilt and flies along its own backward axis, that is along the fire point's
// forward axis. Its collider is a mesh (see Weapon for holding and dropping).
#include "enemies/Weapon.h"

class RocketLauncher final : public Weapon {
public:
    static constexpr glm::vec3 kMissileScale{15.0f, 15.0f, 15.0f};

    void Fire() override;
};
