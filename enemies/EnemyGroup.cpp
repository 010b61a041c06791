/*
 * Funnels several triggers into one chase: the zone, the timed waits and the damage wait all end
 * in DetectPlayer, where playerWasDetected lets only the first through. Init has to run earlier,
 * since it fills the list of members to alert and sums the kills they stand for. RemoveOpponent
 * takes that sum down one death at a time and starts the coin routine at zero.
 */
#include "enemies/EnemyGroup.h"

#include <algorithm>

#include "enemies/Opponent.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameStartedEvent.h"
#include "pickups/Coin.h"

void EnemyGroup::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("ownCollider", ownCollider);
    v.Field("isUsingDelay", isUsingDelay);
    v.Field("instantPursuit", instantPursuit);
    v.Field("delay", delay);
    v.Field("rewardCoins", rewardCoins);
}

void EnemyGroup::Start() {
    for (const Ref<Coin>& coin : rewardCoins) {
        if (coin)
            coin->Hide();
    }
}

void EnemyGroup::Init() {
    std::vector<Opponent*> found;
    gameObject().GetComponentsInChildren(found);
    enemies.assign(found.begin(), found.end());
    if (isUsingDelay)
        StartRoutine(WaitForDelay());
    if (instantPursuit) {
        if (EventManager* bus = EventManager::Instance()) {
            bus->AddListener(
                EventManager::EventDelegate<GameStartedEvent>(this, &EnemyGroup::OnGameStarting));
            // Kept so that OnDestroy takes the listener off the same bus, and does nothing for a
            // group that never listened.
            listenedBus = bus;
        }
    }
    // Two basic enemies of life 1 and 2 give 1 + 5 = 6, so the list below gets room for 2 + 6 = 8.
    for (const Ref<Opponent>& member : enemies)
        amountEnemies += member->InitGroup(this);
    // Every split child joins while the group has not seen the player: room for all of them.
    enemies.reserve(enemies.size() + static_cast<size_t>(std::max(amountEnemies, 0)));
}

void EnemyGroup::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &EnemyGroup::OnGameStarting));
}

void EnemyGroup::OnGameStarting(const GameStartedEvent& /*e*/) {
    // A group switched off in the level keeps its listener but can run no wait.
    if (instantPursuit && gameObject().ActiveInHierarchy())
        StartRoutine(WaitForDelay());
}

Routine EnemyGroup::WaitForDelay() {
    co_await WaitForSeconds(delay);
    DetectPlayer();
}

void EnemyGroup::OnTriggerEnter(Collider& other) {
    if (!isUsingDelay && !playerWasDetected && other.gameObject().Layer() == Layers::kPlayer)
        DetectPlayer();
}

void EnemyGroup::DetectPlayer() {
    if (playerWasDetected)
        return;
    // Set before the members are told, so a call back into the group during the loop finds it
    // already detected.
    playerWasDetected = true;
    Audio::Play(Sounds::kGroupAlert);
    // By index: a member's FollowPlayer never adds to the list, but nothing here relies on that.
    for (size_t i = 0; i < enemies.size(); ++i) {
        Opponent* member = enemies[i].Get();
        if (member && member->gameObject().ActiveSelf())
            member->FollowPlayer(true);
    }
    if (Collider* zone = ownCollider.Get())
        zone->SetEnabled(false);
}

// Several hits within the delay each start a wait; the first to end alerts the group and the
// others return at DetectPlayer's guard.
void EnemyGroup::DetectDamage() {
    if (!playerWasDetected)
        StartRoutine(DelayBeforeDetection());
}

Routine EnemyGroup::DelayBeforeDetection() {
    co_await WaitForSeconds(kDamageDetectionDelay);
    DetectPlayer();
}

void EnemyGroup::RegisterEnemy(Opponent* opponent) {
    if (!playerWasDetected)
        enemies.emplace_back(opponent);
}

// Children were counted up front by InitGroup, so a split adds nothing: a lone life 2 enemy takes
// 5 down to 4, and its four children take it to 0.
void EnemyGroup::RemoveOpponent(Opponent* /*opponent*/) {
    --amountEnemies;
    if (amountEnemies == 0 && !rewardCoins.empty())
        StartRoutine(MakeCoinAppear());
}

Routine EnemyGroup::MakeCoinAppear() {
    for (size_t i = 0; i < rewardCoins.size(); ++i) {
        if (Coin* coin = rewardCoins[i].Get())
            coin->gameObject().SetActive(true);
        co_await WaitForSeconds(kCoinInterval);
    }
}
