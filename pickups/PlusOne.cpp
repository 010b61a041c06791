/*
 * Restarts the marker's animation on activation and runs a timed routine that switches the object
 * off.
 */
#include "pickups/PlusOne.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "gamecore/GameConstants.h"

void PlusOne::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("ownAnimator", ownAnimator);
}

void PlusOne::OnEnable() {
    if (ownAnimator)
        ownAnimator->Play(AnimatorStates::kAppear, 0, 0.0f);
    StartRoutine(Disappear());
}

Routine PlusOne::Disappear() {
    // Suspends only this routine; OnEnable returns without waiting out the display time.
    co_await WaitForSeconds(kDisplayTime);
    gameObject().SetActive(false);
}
