#pragma once
// Starts its animator's "Grow" state before the first frame, at the normalised time animationStart
// (0 the clip's start, 1 its end), so that several rings with one looping clip pulse out of step.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Animator;

class RadarCircle final : public Component {
public:
    Ref<Animator> ownAnimator;
    float animationStart = 0.0f;

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
};
