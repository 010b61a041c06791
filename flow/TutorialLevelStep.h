#pragma once
// One instruction step's trigger zone of the tutorial level: contacts are told to the components of
// the collider's own object, so this hands them to the TutorialLevel above it, which advances the
// steps.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TutorialLevel;

class TutorialLevelStep final : public Component {
public:
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<TutorialLevel> tutorialLevel;  // the nearest TutorialLevel on this object or above it
};
