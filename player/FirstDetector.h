#pragma once
// The wide detector: a trigger volume that moves with the player and lists the enemies (Layers::kEnemy,
// with an Opponent) inside it, in order of entry. It chooses the closest listed enemy for the
// player to face (Player::UpdateClosestEnemy):
//   - when an enemy enters and there is no current choice (a newcomer never displaces a choice,
//     however close it is);
//   - after the chosen enemy died, at most once per timeBeforeNextUpdate seconds (the spacing
//     timer runs whenever it is not ready and stays ready until a pending choice uses it);
//   - every frame while the choice is more than 10 units from the detector (a choice that left the
//     volume stays chosen until then).
// Ties keep the enemy that entered first. Stop (the result screen, before the reload) freezes it.
// The detector's object must sit on a layer of its own, not the player's, an enemy's or the saber's.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "enemies/EnemyTargeting.h"

class Opponent;
class Player;

class FirstDetector final : public EnemyTargeting {
public:
    static constexpr float kDropDistance = 10.0f;  // world units from the detector's node

    static Ref<FirstDetector> Instance;

    Ref<Player> player;
    // Master switch: while false, contacts and kills are ignored and a far choice is never dropped.
    bool isUsingIt = true;

    // An enemy has lost a life and ended: it leaves the list, and if it was the choice a new one is
    // made when the spacing timer allows. The player keeps facing its place until then.
    void OnEnemyKilled(Opponent* opponent) override;
    // No more choices, kills or drops until the scene is reloaded.
    void Stop();

    Opponent* ClosestEnemy() const { return closestEnemy.Get(); }
    const std::vector<Ref<Opponent>>& EnemiesDetected() const { return enemiesDetected; }
    bool IsWorking() const { return isWorking; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void UpdateClosestEnemy();
    glm::vec3 OwnPosition() const;

    Ref<Transform> ownTransform;
    std::vector<Ref<Opponent>> enemiesDetected;
    float timeBeforeNextUpdate = 0.5f;
    float currentClosestEnemyUpdate = 0.0f;
    bool nextUpdateIsReady = false;
    bool needToUpdate = false;
    Ref<Opponent> closestEnemy;
    bool isWorking = true;
};
