/*
 * Drives an armed enemy's chase and shot timer. Update moves and turns it, then either fires or
 * passes the weapon its aim progress; Fire restarts the timer that Update advances. The timer
 * stands still while the enemy is dead or not chasing, and a missing weapon is tolerated
 * throughout.
 */
#include "enemies/ArmedOpponent.h"

#include "enemies/Weapon.h"
#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "gamecore/GameConstants.h"

namespace {
constexpr float kFirstShotMin = 2.0f;  // seconds the shot timer starts at, at random between these
constexpr float kFirstShotMax = 2.8f;
}  // namespace

void ArmedOpponent::VisitFields(FieldVisitor& v) {
    Opponent::VisitFields(v);
    v.Field("timeBeforeFiringAgain", timeBeforeFiringAgain);
}

void ArmedOpponent::Awake() {
    ListenForGameStart();
    ownTransform = &transform();
    currentTimeBeforeFiringAgain = Random::Range(kFirstShotMin, kFirstShotMax);
    CopyDrawnMaterialForFaces();
}

void ArmedOpponent::Init() {}

void ArmedOpponent::Update() {
    if (isDead || !runningAfterPlayer)
        return;
    const Transform* target = playerTransform.Get();
    if (!target)
        return;  // chasing before the start of play told it whom to chase
    const float dt = Time::DeltaTime();
    Transform& own = *ownTransform;
    const glm::vec3 offset = target->Position() - own.Position();
    const float length = glm::length(offset);
    // On top of the player the direction becomes zero, which avoids dividing by a zero length.
    const glm::vec3 direction = length > Math::kEpsilon ? offset / length : glm::vec3(0.0f);
    if (walkSpeed > 0.0f)
        own.SetPosition(own.Position() + direction * walkSpeed * dt);
    own.SetRotation(Math::RotateTowards(own.Rotation(), Math::LookRotation(direction), kTurnSpeed * dt));

    currentTimeBeforeFiringAgain += dt;
    if (currentTimeBeforeFiringAgain >= timeBeforeFiringAgain) {
        Fire();
    } else if (Weapon* weapon = HeldWeapon()) {
        // With a 3.5 s interval, 3.2 s on the timer gives 1 - 0.3 / 0.6 = 0.5. Before 2.9 s the
        // value is negative and is passed on as it is.
        weapon->SetAim(1.0f - (timeBeforeFiringAgain - currentTimeBeforeFiringAgain) / kAimWarning);
    }
}

void ArmedOpponent::LateUpdate() {
    Component::LateUpdate();  // nothing to do after the frame: the engine stops calling it
}

void ArmedOpponent::Fire() {
    if (ownAnimator)
        ownAnimator->Play(AnimatorStates::kIdleFire, 0, 0.0f);
    if (Weapon* weapon = HeldWeapon()) {
        // Update skips SetAim on the frame of a shot, so the aim is put back to zero here.
        weapon->SetAim(0.0f);
        weapon->Fire();
    }
    currentTimeBeforeFiringAgain = 0.0f;
}

void ArmedOpponent::LoseLife(bool tellGroup) {
    if (Weapon* weapon = HeldWeapon())
        weapon->Fall();
    Opponent::LoseLife(tellGroup);
}
