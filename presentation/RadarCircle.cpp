/*
 * Plays the grow state once, in Start, on layer 0; an animationStart of 0.5 begins halfway through
 * the clip. Without an animator nothing happens.
 */
#include "presentation/RadarCircle.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "gamecore/GameConstants.h"

void RadarCircle::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("ownAnimator", ownAnimator);
    v.Field("animationStart", animationStart);
}

void RadarCircle::Start() {
    if (Animator* animator = ownAnimator.Get())
        animator->Play(AnimatorStates::kGrow, 0, animationStart);
}
