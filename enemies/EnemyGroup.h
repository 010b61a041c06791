#pragma once
// The enemies placed under one object of a level. The group decides when all its enemies start
// chasing the player at once: when the player (Layers::kPlayer) enters its detection zone, delay seconds
// after Init (isUsingDelay, the zone is then ignored), delay seconds after the start of play
// (instantPursuit), or at once when a member is hit by the saber. It counts the deaths still needed
// to wipe it out, children included, and at the last one reveals its reward coins one every 0.07 s.
//
// The level calls Init once per group, in hierarchy order, when it starts.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Coin;
class Collider;
class EventManager;
class GameStartedEvent;
class Opponent;

class EnemyGroup : public Component {
public:
    static constexpr float kDamageDetectionDelay = 0.2f;  // seconds, DetectDamage
    static constexpr float kCoinInterval = 0.07f;         // seconds between two revealed coins

    // The detection zone: a trigger around the enemies, disabled once the player is detected.
    Ref<Collider> ownCollider;
    // Timed group: chases delay seconds after Init whatever the player does; ignores its zone.
    bool isUsingDelay = false;
    // Chases delay seconds after the start of play.
    bool instantPursuit = false;
    float delay = 2.0f;  // seconds, for both timed modes
    // Hidden before the first frame, revealed when the group is wiped out. May be empty.
    std::vector<Ref<Coin>> rewardCoins;

    // Gathers the active Opponents under the group (this object included), starts the timed modes
    // and adds up the members' kill counts (each member reports its own to the session).
    void Init();
    // Starts the chase of every live member; idempotent.
    void DetectPlayer();
    // Starts the chase 0.2 s later unless the player is already detected (for events bound in content).
    void DetectDamage();
    // A child of a split joins; ignored once the player is detected (such a child chases by itself).
    void RegisterEnemy(Opponent* opponent);
    // Counts one death; the one that brings the count to exactly 0 reveals the reward coins.
    void RemoveOpponent(Opponent* opponent);
    int GetAmountEnemies() const { return amountEnemies; }
    bool WasPlayerDetected() const { return playerWasDetected; }
    // Listener for the start of play (instantPursuit groups).
    void OnGameStarting(const GameStartedEvent& e);

    // The members told to chase, in order (dead ones stay, skipped as inactive).
    const std::vector<Ref<Opponent>>& Enemies() const { return enemies; }

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

private:
    Routine WaitForDelay();
    Routine DelayBeforeDetection();
    Routine MakeCoinAppear();

    std::vector<Ref<Opponent>> enemies;
    int amountEnemies = 0;
    bool playerWasDetected = false;
    Ref<EventManager> listenedBus;
};
