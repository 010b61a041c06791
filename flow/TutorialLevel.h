#pragma once
// Level 0, which teaches the game. It is a level like the others with two additions:
//   - instruction steps: stepTexts[k] is shown while step k is current; each time the player's body
//     (layer 8) enters the next trigger zone, that zone switches off for good, the current text hides
//     and the next one shows. Only the first text is visible at the start (it keeps the state the
//     template gives it). stepTexts holds one more entry than there are zones;
//   - two platforms that rise ("GoUp") when the kills counted since the start reach
//     amountEnemiesFirstGroup and amountEnemiesSecondGroup (totals, not per group; at equal counts
//     only the first rises), after which the navigation mesh of surface is rebuilt
//     kNavmeshRebuildDelay seconds later, once the platform is up, so that agents can walk on it.
// The zones are child objects carrying a TutorialLevelStep, which hands their contacts over here.
// At the end of play the current instruction goes away, so that it does not show on the result screen.
#include <vector>

#include "engine/core/Ref.h"
#include "flow/Level.h"

class Animator;
class Collider;
class EventManager;
class GameFinishedEvent;
class GameObject;
class NavMeshSurface;

class TutorialLevel final : public Level {
public:
    static constexpr float kNavmeshRebuildDelay = 0.33f;  // seconds from "GoUp" to the rebuild

    std::vector<Ref<Collider>> stepColliders;  // one trigger zone per step, passed in order
    std::vector<Ref<GameObject>> stepTexts;    // one instruction per step
    int amountEnemiesFirstGroup = 20;          // kill count at which the first platform rises
    int amountEnemiesSecondGroup = 132;        // kill count at which the second platform rises
    Ref<Animator> firstPlatformAnimator;
    Ref<Animator> secondPlatformAnimator;
    Ref<NavMeshSurface> surface;  // rebuilt after a platform rose

    int EnemiesKilled() const { return enemiesKilled; }
    int CurrentStep() const { return currentStep; }

    // Told of every kill by the session while the tutorial is in play.
    void UpdateEnemiesKilled();

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    // A collider entering one of the step zones (or a trigger on the level itself).
    void OnTriggerEnter(Collider& other) override;

private:
    void RaisePlatform(Animator* platform);
    Routine RebuildNavmesh();
    void OnGameFinished(const GameFinishedEvent& e);

    Ref<EventManager> listenedBus;

    int enemiesKilled = 0;
    int currentStep = 0;
};
