#pragma once
// The armed enemy's gun: each shot launches a "Bullet" from the world pool at the fire point, turned
// half a turn about the fire point's vertical (a bullet leaves along the fire point's backward axis),
// scaled (1.2, 1.2, 2.5) and with its pitch cleared, so that it flies level however the fire point
// is tilted. Its collider is a box (see Weapon for holding and dropping).
#include "enemies/Weapon.h"

class Gun final : public Weapon {
public:
    static constexpr glm::vec3 kBulletScale{1.2f, 1.2f, 2.5f};

    void Fire() override;
};
