#pragma once
// The close detector: a trigger volume that moves with the player and lists the enemies (Layers::kEnemy,
// with an Opponent) inside it. The first one in starts the player's close-combat animation
// (Player::StartHitting); when the list empties again it stops (Player::StopHitting).
// The detector's object must sit on a layer of its own, not the player's, an enemy's or the saber's.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Opponent;
class Player;

class SecondDetector final : public Component {
public:
    static Ref<SecondDetector> Instance;

    Ref<Player> player;

    // Takes an ended enemy out of the list (stopping the close combat when it empties). No enemy
    // calls it: a dead enemy leaves the list when physics reports its departure.
    void OnEnemyKilled(Opponent* opponent);

    const std::vector<Ref<Opponent>>& EnemiesDetected() const { return enemiesDetected; }
    bool IsHitting() const { return isHitting; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Remove(Opponent* opponent);

    Ref<Transform> ownTransform;
    std::vector<Ref<Opponent>> enemiesDetected;
    bool isHitting = false;
};
