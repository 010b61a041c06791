/*
 * Flies a bullet straight ahead until it times out or hits something that matters to it. The
 * isReversed flag decides which contacts count: the saber or the player before a reflection,
 * enemies after it. Bullets are switched off, not destroyed, and OnEnable prepares them for the
 * next use.
 */
#include "enemies/Bullet.h"

#include "enemies/CombatStats.h"
#include "enemies/Opponent.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/TrailRenderer.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameSession.h"
#include "pools/Pool.h"

void Bullet::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("trailRenderer", trailRenderer);
    v.Field("timeBeforeDisappearing", timeBeforeDisappearing);
}

void Bullet::Start() {
    ownTransform = &transform();
}

void Bullet::OnEnable() {
    // Without this the trail could stretch from where the bullet last vanished to its new start.
    if (TrailRenderer* trail = trailRenderer.Get())
        trail->Clear();
    currentLiveLife = 0.0f;
    isReversed = false;
}

void Bullet::Update() {
    const float dt = Time::DeltaTime();
    Transform& own = *ownTransform;
    const float factor = isReversed ? kReversedFactor : 1.0f;
    own.SetPosition(own.Position() + own.Forward() * factor * kSpeed * dt);
    // A reflection does not restart this count, so a reflected bullet has only the remaining time
    // to reach an enemy.
    currentLiveLife += dt;
    if (currentLiveLife >= timeBeforeDisappearing)
        gameObject().SetActive(false);
}

void Bullet::OnTriggerEnter(Collider& other) {
    switch (other.gameObject().Layer()) {
    case Layers::kSaber:
        if (!isReversed)
            Reflect();
        break;
    case Layers::kEnemy:
        if (isReversed) {
            if (Opponent* enemy = other.gameObject().GetComponent<Opponent>())
                enemy->LoseLife(false);
            Explode();
        }
        break;
    case Layers::kPlayer:
        if (!isReversed) {
            if (GameSession* session = GameSession::Current())
                session->LoseTo(transform());
            Explode();
        }
        break;
    default:
        break;
    }
}

void Bullet::Reflect() {
    // Set first, so that another saber contact on the same flight is ignored.
    isReversed = true;
    CombatStats::CountReflected();
    Audio::Play(Sounds::kBulletReflect);
    GameObject* effect = nullptr;
    if (Pool* pool = Pool::Instance.Get())
        effect = pool->GetPooledObject(PoolTags::kBulletReflect);
    Transform& own = transform();
    const glm::vec3 angles = own.LocalEulerAngles();
    // Only the yaw turns: pitch 10, yaw 30 becomes pitch 10, yaw 210. Update then moves along the
    // new forward.
    own.SetLocalEulerAngles(glm::vec3(angles.x, angles.y + 180.0f, angles.z));
    // The effect is optional; without a pool or a copy the bullet is still reflected.
    if (effect) {
        effect->transform().SetPosition(own.Position());
        effect->SetActive(true);
    }
}

void Bullet::Explode() {
    gameObject().SetActive(false);
}
