#pragma once
// A hinge (elbows, knees): rotation about axis only, between minAngle and maxAngle (degrees) when
// useLimits.
#include "engine/physics/Joint.h"

class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    float minAngle = -90.0f;
    float maxAngle = 90.0f;
    void VisitFields(FieldVisitor& visitor) override;
};
