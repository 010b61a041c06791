/*
 * Runs a coin from reveal to collection. OnEnable resets the pose and the flight, Update spins the
 * coin and, once StartDrag has set a player, moves it, and OnTriggerEnter ends it by deactivating
 * the object and reporting to the session. Update uses ownTransform unchecked, so it has to be set
 * before the first frame.
 */
#include "pickups/Coin.h"

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameSession.h"
#include "pools/Pool.h"

void Coin::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("ownAnimator", ownAnimator);
}

void Coin::OnEnable() {
    ownTransform = &transform();
    // A flight cut short by deactivation doesn't carry over: the coin waits for a new StartDrag at
    // its starting speed. canBePickedUp is left alone here.
    speed = kStartSpeed;
    isBeingDragged = false;
    ownTransform->SetEulerAngles(glm::vec3(0.0f, kEnableYaw, 0.0f));
    if (Animator* animator = ownAnimator.Get())
        animator->Play(AnimatorStates::kIdle, 0, 0.0f);
}

void Coin::Hide() {
    gameObject().SetActive(false);
    if (Animator* animator = ownAnimator.Get())
        animator->Prepare();
}

void Coin::Start() {
    ownTransform = &transform();
}

void Coin::StartDrag(Transform& player) {
    isBeingDragged = true;
    playerTransform = &player;
}

void Coin::Update() {
    const float dt = Time::DeltaTime();
    ownTransform->Rotate(glm::vec3(0.0f, kSpinSpeed * dt, 0.0f), Space::Self);
    if (isBeingDragged)
        FlyTowardsPlayer(dt);
}

void Coin::FlyTowardsPlayer(float dt) {
    const Transform* player = playerTransform.Get();
    // If the player object is gone the coin hangs where it is, still spinning, and gains no speed.
    if (!player)
        return;
    // The speed grows before the move of the same frame; the target is taken anew every frame.
    speed += kAcceleration * dt;
    const glm::vec3 target = player->Position() + glm::vec3(0.0f, kTargetHeight, 0.0f);
    const glm::vec3 position = ownTransform->Position();
    const glm::vec3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    // Already at the target; dividing by this distance would give no usable direction.
    if (distance <= 1e-6f)
        return;
    ownTransform->SetPosition(position + toTarget / distance * speed * dt);
}

void Coin::OnTriggerEnter(Collider& other) {
    if (!canBePickedUp || other.Layer() != Layers::kPlayer)
        return;
    // Cleared before anything else happens, so a further trigger call returns at the check above
    // and can't count the coin twice.
    canBePickedUp = false;
    isBeingDragged = false;
    Audio::Play(Sounds::kCoinPickUp);
    const glm::vec3 at = transform().Position();
    // Without a free effect the coin is still collected and counted.
    if (Pool* pool = Pool::Instance.Get()) {
        if (GameObject* effect = pool->GetPooledObject(PoolTags::kCoinPickUp)) {
            // Placed before it is activated, so the effect starts at the coin's position and not
            // where it was last used.
            effect->transform().SetPosition(at);
            effect->SetActive(true);
        }
    }
    gameObject().SetActive(false);
    if (GameSession* session = GameSession::Current())
        session->OnCoinPickedUp();
}
