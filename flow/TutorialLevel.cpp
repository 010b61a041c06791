/*
 * Keeps two independent counts: currentStep, moved on by the player's contacts, and enemiesKilled,
 * moved on by reported kills. A contact arrives in OnTriggerEnter and swaps one instruction text
 * for the next. A kill total that matches one of the two amounts goes through RaisePlatform, which
 * plays the platform's animation and starts the delayed rebuild of the navigation mesh. Both
 * counts only go up.
 */
#include "flow/TutorialLevel.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameFinishedEvent.h"

namespace {
void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.Get())
        o->SetActive(visible);
}
}  // namespace

void TutorialLevel::VisitFields(FieldVisitor& v) {
    Level::VisitFields(v);
    v.Field("stepColliders", stepColliders);
    v.Field("stepTexts", stepTexts);
    v.Field("amountEnemiesFirstGroup", amountEnemiesFirstGroup);
    v.Field("amountEnemiesSecondGroup", amountEnemiesSecondGroup);
    v.Field("firstPlatformAnimator", firstPlatformAnimator);
    v.Field("secondPlatformAnimator", secondPlatformAnimator);
    v.Field("surface", surface);
}

void TutorialLevel::Awake() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(this, &TutorialLevel::OnGameFinished));
        listenedBus = bus;
    }
}

void TutorialLevel::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(EventManager::EventDelegate<GameFinishedEvent>(this, &TutorialLevel::OnGameFinished));
}

void TutorialLevel::OnGameFinished(const GameFinishedEvent&) {
    const auto step = static_cast<size_t>(currentStep);
    if (step < stepTexts.size())
        Show(stepTexts[step], false);
}

void TutorialLevel::Start() {
    Level::Start();
    for (size_t i = 1; i < stepTexts.size(); ++i)
        Show(stepTexts[i], false);
}

void TutorialLevel::OnTriggerEnter(Collider& other) {
    // Other layers return before anything changes, so the zone stays ready for the player.
    if (other.Layer() != Layers::kPlayer)
        return;
    // The step count, not the zone that was touched, decides which collider goes off, so the zones
    // have to be met in list order.
    const auto step = static_cast<size_t>(currentStep);
    if (step < stepColliders.size()) {
        if (Collider* zone = stepColliders[step].Get())
            zone->SetEnabled(false);
    }
    // A zone past the last instruction (a template with too many zones) has nothing to show.
    if (step + 1 >= stepTexts.size())
        return;
    // With three texts, two contacts lead to the last one; a third returns above and leaves it
    // showing.
    Show(stepTexts[step], false);
    ++currentStep;
    Show(stepTexts[step + 1], true);
}

void TutorialLevel::UpdateEnemiesKilled() {
    ++enemiesKilled;
    Log::Info(std::to_string(enemiesKilled));
    // Equality makes each total act once, as the count rises by one per call: with the default 20,
    // kill 21 does nothing more. An amount of 0 is never matched, because the count is raised
    // before the test.
    if (enemiesKilled == amountEnemiesFirstGroup) {
        Log::Info("Toast");
        RaisePlatform(firstPlatformAnimator.Get());
    } else if (enemiesKilled == amountEnemiesSecondGroup) {
        Log::Info("Test");
        RaisePlatform(secondPlatformAnimator.Get());
    }
}

void TutorialLevel::RaisePlatform(Animator* platform) {
    // A missing animator skips only the movement; the rebuild is started all the same.
    if (platform)
        platform->Play(AnimatorStates::kGoUp, 0, 0.0f);
    StartRoutine(RebuildNavmesh());
}

Routine TutorialLevel::RebuildNavmesh() {
    // Each rise has its own routine, so two rises close together give two rebuilds. The surface is
    // looked up after the wait because it may be gone by then.
    co_await WaitForSeconds(kNavmeshRebuildDelay);
    if (NavMeshSurface* mesh = surface.Get())
        mesh->BuildNavMesh();
}
