#pragma once
// What Gun and RocketLauncher share: a weapon held in an armed enemy's hand that launches pooled
// projectiles from its fire point and, when its holder is hit, drops to the ground as a physics
// object.
//
// Held (from creation): collider off, rigid body kinematic without gravity, moving with the hand.
// Dropped (Fall): detached from the hand, dynamic with gravity, collider on, thrown by a fixed world
// impulse. Nothing picks a dropped weapon up again.
//
// The aim glow is a warning a player can read: an object at the muzzle shown and grown while the
// holder's next shot draws near (SetAim), hidden at the shot and when the weapon drops.
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class ParticleSystem;
class Rigidbody;

class Weapon : public Component {
public:
    // World impulse and angular impulse of a drop: up 3, forward (+z) 5, whatever the holder faces.
    static constexpr glm::vec3 kFallImpulse{0.0f, 3.0f, 5.0f};

    // The weapon's solid collider: off while held, on once dropped.
    Ref<Collider> ownCollider;
    // Kinematic without gravity while held; dynamic with gravity once dropped.
    Ref<Rigidbody> ownRigidbody;
    // Muzzle: the position and orientation projectiles leave from.
    Ref<Transform> firePoint;
    // Muzzle flash, played at every shot.
    Ref<ParticleSystem> fireParticles;
    // Shown and grown by SetAim before a shot (optional).
    Ref<Transform> aimGlow;

    // Launches one projectile from the fire point and plays the muzzle flash.
    virtual void Fire() = 0;
    // Releases the weapon from the hand (see above).
    void Fall();
    // Shows the aim glow at readiness 0 < t <= 1 (its full size at 1); hides it at t <= 0.
    void SetAim(float t);

    bool HasFallen() const { return hasFallen; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

protected:
    // The launch both weapons share: a projectile from the world pool at the fire point, turned
    // half a turn about the fire point's vertical, scaled, its pitch cleared when asked, activated;
    // then the muzzle flash. A pool with nothing to give skips the projectile, not the flash.
    void Launch(std::string_view poolTag, const glm::vec3& scale, bool clearPitch);

private:
    bool hasFallen = false;
    glm::vec3 aimGlowScale{1.0f};  // the glow's scale as set in content: its size at readiness 1
};
