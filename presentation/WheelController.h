#pragma once
// Turns its object, in its own axes, by rotateDirection × rotateSpeed Euler degrees per second while
// isRotating is set (a wheel, a fan, a spool).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class WheelController final : public Component {
public:
    glm::vec3 rotateDirection{0.0f};  // Euler degrees per second, before rotateSpeed
    float rotateSpeed = 0.0f;
    bool isRotating = false;

    void VisitFields(FieldVisitor& v) override;
    void Update() override;
};
