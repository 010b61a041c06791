#include "enemies/Missile.h"

#include "enemies/CombatStats.h"
#include "enemies/Opponent.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameSession.h"
#include "pools/Pool.h"

void Missile::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("timeBeforeDisappearing", timeBeforeDisappearing);
}

void Missile::Start() {
    ownTransform = &transform();
    // A blast reaches a crowd at most: its room is made when the missile first flies, not when it
    // explodes (often in the frame of a split or of the last kill).
    found.reserve(kBlastRoom);
}

void Missile::OnEnable() {
    currentLiveLife = 0.0f;
}

void Missile::Update() {
    const float dt = Time::DeltaTime();
    Transform& own = *ownTransform;
    own.SetPosition(own.Position() - own.Forward() * kSpeed * dt);
    currentLiveLife += dt;
    if (currentLiveLife >= timeBeforeDisappearing)
        gameObject().SetActive(false);
}

void Missile::OnTriggerEnter(Collider& other) {
    const int layer = other.gameObject().Layer();
    if (layer == Layers::kPlayer) {
        if (GameSession* session = GameSession::Current())
            session->LoseTo(transform());
        Explode();
    } else if (layer == Layers::kSaber) {
        Explode();
    }
}

void Missile::Explode() {
    const glm::vec3 position = transform().Position();
    CombatStats::CountBlast();
    Audio::Play(Sounds::kMissileBlast);
    found.clear();
    Physics::OverlapSphere(position, kBlastRadius, LayerMask::Of(Layers::kEnemy), found);
    // One life point per collider found, in the order found; a split's children are not in the list.
    for (Collider* collider : found) {
        GameObject& hit = collider->gameObject();
        if (hit.Layer() != Layers::kEnemy)
            continue;
        if (Opponent* enemy = hit.GetComponent<Opponent>())
            enemy->LoseLife(false);
    }
    if (Pool* pool = Pool::Instance.Get()) {
        if (GameObject* effect = pool->GetPooledObject(PoolTags::kRocketExplosion)) {
            effect->transform().SetPosition(position);
            effect->SetActive(true);
        }
    }
    gameObject().SetActive(false);
}
