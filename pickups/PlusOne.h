#pragma once
// The floating "+1" over an enemy that has just died. The enemy takes it from the UI pool
// ("PlusOne"), places it above itself and activates it; at every activation the marker plays its
// "Appear" state from the start and deactivates itself kDisplayTime seconds later, which puts it
// back in the pool. Its movement and fading, if any, come from the animation.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Animator;

class PlusOne final : public Component {
public:
    static constexpr float kDisplayTime = 0.5f;  // seconds from activation to deactivation

    Ref<Animator> ownAnimator;  // plays "Appear" on layer 0; may be empty

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;

private:
    Routine Disappear();
};
