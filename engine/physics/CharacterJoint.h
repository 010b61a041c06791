#pragma once
// A cone-twist joint (shoulders, hips, neck): the connected limb swings inside a cone around axis
// (swing1Limit about swingAxis, swing2Limit about the third axis) and twists about axis within
// ±twistLimit. Degrees; local axes of this object.
#include "engine/physics/Joint.h"

class CharacterJoint final : public Joint {
public:
    glm::vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    float twistLimit = 20.0f;
    void VisitFields(FieldVisitor& visitor) override;
};
