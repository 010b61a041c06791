/*
 * Takes a weapon from the hand to the ground: Awake puts it in the held state, Launch and SetAim
 * serve it there, and Fall hands it to physics. Awake has to run before the first SetAim, because
 * it records the glow scale that SetAim multiplies. Each reference is tested before use, so an
 * unset one skips only the steps that need it.
 */
#include "enemies/Weapon.h"

#include "enemies/CombatStats.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "pools/Pool.h"

void Weapon::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("ownCollider", ownCollider);
    v.Field("ownRigidbody", ownRigidbody);
    v.Field("firePoint", firePoint);
    v.Field("fireParticles", fireParticles);
    v.Field("aimGlow", aimGlow);
}

void Weapon::Awake() {
    if (Collider* collider = ownCollider.Get())
        collider->SetEnabled(false);
    if (Rigidbody* body = ownRigidbody.Get()) {
        body->isKinematic = true;
        body->useGravity = false;
    }
    if (Transform* glow = aimGlow.Get()) {
        aimGlowScale = glow->LocalScale();
        glow->gameObject().SetActive(false);
    }
}

void Weapon::Launch(std::string_view poolTag, const glm::vec3& scale, bool clearPitch) {
    Pool* pool = Pool::Instance.Get();
    GameObject* projectile = pool ? pool->GetPooledObject(poolTag) : nullptr;
    Transform* muzzle = firePoint.Get();
    if (projectile && muzzle) {
        Transform& shot = projectile->transform();
        shot.SetPosition(muzzle->Position());
        // Half a turn about the fire point's own vertical: parented, turned locally, detached.
        shot.SetParent(muzzle, true);
        shot.SetLocalEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
        shot.SetParent(nullptr, true);
        // Set after detaching, so this is the world scale and takes nothing from the muzzle's own.
        shot.SetLocalScale(scale);
        if (clearPitch) {
            // Angles (20, 90, 0) become (0, 90, 0): only the pitch is dropped.
            const glm::vec3 angles = shot.EulerAngles();
            shot.SetEulerAngles(glm::vec3(0.0f, angles.y, angles.z));
        }
        // Activated last, so the projectile becomes active already at its final position, rotation
        // and scale.
        projectile->SetActive(true);
        CombatStats::CountShot();
    }
    if (ParticleSystem* flash = fireParticles.Get())
        flash->Play();
}

void Weapon::Fall() {
    hasFallen = true;
    SetAim(0.0f);
    transform().SetParent(nullptr, true);
    if (Rigidbody* body = ownRigidbody.Get()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    if (Collider* collider = ownCollider.Get())
        collider->SetEnabled(true);
    if (Rigidbody* body = ownRigidbody.Get()) {
        // Comes after the switch to dynamic, since a kinematic body does not respond to impulses.
        body->AddForce(kFallImpulse, ForceMode::Impulse);
        body->AddTorque(kFallImpulse, ForceMode::Impulse);
    }
}

void Weapon::SetAim(float t) {
    Transform* glow = aimGlow.Get();
    if (!glow)
        return;
    if (t <= 0.0f) {
        if (glow->gameObject().ActiveSelf())
            glow->gameObject().SetActive(false);
        return;
    }
    // Scaled from the recorded size, not the current one, so repeated calls do not compound: a
    // scale of 2 at t 0.25 gives 0.5.
    glow->SetLocalScale(aimGlowScale * (t > 1.0f ? 1.0f : t));
    if (!glow->gameObject().ActiveSelf())
        glow->gameObject().SetActive(true);
}
