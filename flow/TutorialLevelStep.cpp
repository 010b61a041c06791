/*
 * Finds the TutorialLevel once in Awake and forwards each contact unfiltered, leaving the layer
 * test to it; without one, contacts are dropped after a logged warning.
 */
#include "flow/TutorialLevelStep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "flow/TutorialLevel.h"

void TutorialLevelStep::Awake() {
    tutorialLevel = gameObject().GetComponentInParent<TutorialLevel>();
    if (!tutorialLevel)
        Log::Warning("TutorialLevelStep on '" + gameObject().Name() + "' has no TutorialLevel above it");
}

void TutorialLevelStep::OnTriggerEnter(Collider& other) {
    if (TutorialLevel* level = tutorialLevel.Get())
        level->OnTriggerEnter(other);
}
