#include "player/FirstDetector.h"

#include <algorithm>

#include "enemies/Opponent.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "gamecore/GameConstants.h"
#include "player/Player.h"

Ref<FirstDetector> FirstDetector::Instance;

namespace {
// The lists may hold an enemy more than once (one entry per contact start); one removal takes out
// the first entry.
void RemoveFirst(std::vector<Ref<Opponent>>& list, const Opponent* opponent) {
    if (!opponent)
        return;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [opponent](const Ref<Opponent>& entry) { return entry.Get() == opponent; });
    if (it != list.end())
        list.erase(it);
}
}  // namespace

void FirstDetector::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("player", player);
    v.Field("isUsingIt", isUsingIt);
}

void FirstDetector::Awake() {
    Instance = this;
    BecomeCurrent();
    // Room for a crowd in reach (a split's four and their neighbours), so that contacts do not grow it.
    constexpr size_t kInReach = 64;
    enemiesDetected.reserve(kInReach);
}

void FirstDetector::Start() {
    ownTransform = &transform();
}

glm::vec3 FirstDetector::OwnPosition() const {
    // The contacts of the very first physics step come before any first-frame step.
    const Transform* own = ownTransform.Get();
    return own ? own->Position() : transform().Position();
}

void FirstDetector::OnTriggerEnter(Collider& other) {
    if (!isUsingIt || other.gameObject().Layer() != Layers::kEnemy)
        return;
    Opponent* opponent = other.gameObject().GetComponent<Opponent>();
    if (!opponent)
        return;
    enemiesDetected.emplace_back(opponent);
    if (!closestEnemy)
        UpdateClosestEnemy();
}

void FirstDetector::OnTriggerExit(Collider& other) {
    if (!isUsingIt || other.gameObject().Layer() != Layers::kEnemy)
        return;
    if (Opponent* opponent = other.gameObject().GetComponent<Opponent>())
        RemoveFirst(enemiesDetected, opponent);
}

void FirstDetector::OnEnemyKilled(Opponent* opponent) {
    if (!isUsingIt || !isWorking)
        return;
    RemoveFirst(enemiesDetected, opponent);
    if (closestEnemy.Get() == opponent)
        needToUpdate = true;
}

void FirstDetector::Update() {
    if (!nextUpdateIsReady) {
        currentClosestEnemyUpdate += Time::DeltaTime();
        if (currentClosestEnemyUpdate > timeBeforeNextUpdate) {
            nextUpdateIsReady = true;
            currentClosestEnemyUpdate = 0.0f;
        }
    }
    if (needToUpdate && nextUpdateIsReady) {
        needToUpdate = false;
        nextUpdateIsReady = false;
        UpdateClosestEnemy();
    }
    if (isUsingIt) {
        if (const Opponent* chosen = closestEnemy.Get();
            chosen && glm::distance(chosen->transform().Position(), OwnPosition()) > kDropDistance)
            UpdateClosestEnemy();
    }
}

void FirstDetector::UpdateClosestEnemy() {
    if (!isWorking)
        return;
    const glm::vec3 from = OwnPosition();
    Opponent* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<Opponent>& entry : enemiesDetected) {
        Opponent* candidate = entry.Get();
        if (!candidate)
            continue;  // destroyed since it entered
        const float distance = glm::distance(from, candidate->transform().Position());
        // Strictly closer only: a tie keeps the enemy that entered first.
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    closestEnemy = best;
    if (Player* target = player.Get())
        target->UpdateClosestEnemy(best);
}

void FirstDetector::Stop() {
    isWorking = false;
}
