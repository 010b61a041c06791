/*
 * Turns trigger contacts into two calls on the player: a contact start adds an entry to
 * enemiesDetected, and a contact end or a kill report takes one out through Remove. isHitting
 * holds the current state, so the player is told only when the list gains its first entry or loses
 * its last, not on each contact.
 */
#include "player/SecondDetector.h"

#include <algorithm>

#include "enemies/Opponent.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "gamecore/GameConstants.h"
#include "player/Player.h"

Ref<SecondDetector> SecondDetector::Instance;

void SecondDetector::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("player", player);
}

void SecondDetector::Awake() {
    Instance = this;
}

void SecondDetector::Start() {
    ownTransform = &transform();
}

void SecondDetector::OnTriggerEnter(Collider& other) {
    if (other.gameObject().Layer() != Layers::kEnemy)
        return;
    Opponent* opponent = other.gameObject().GetComponent<Opponent>();
    if (!opponent)
        return;
    // No duplicate check: an opponent whose contact starts twice is listed twice and needs two
    // removals to be gone.
    enemiesDetected.emplace_back(opponent);
    if (!isHitting) {
        isHitting = true;
        if (Player* target = player.Get())
            target->StartHitting();
    }
}

void SecondDetector::OnTriggerExit(Collider& other) {
    if (other.gameObject().Layer() != Layers::kEnemy)
        return;
    Remove(other.gameObject().GetComponent<Opponent>());
}

void SecondDetector::OnEnemyKilled(Opponent* opponent) {
    Remove(opponent);
}

void SecondDetector::Remove(Opponent* opponent) {
    // The first entry goes: the list holds one entry per contact start.
    if (opponent) {
        const auto it =
            std::find_if(enemiesDetected.begin(), enemiesDetected.end(),
                         [opponent](const Ref<Opponent>& entry) { return entry.Get() == opponent; });
        if (it != enemiesDetected.end())
            enemiesDetected.erase(it);
    }
    // Reached even when opponent is null or was not listed; the isHitting test keeps a further
    // removal from repeating StopHitting.
    if (enemiesDetected.empty() && isHitting) {
        if (Player* target = player.Get())
            target->StopHitting();
        isHitting = false;
    }
}
