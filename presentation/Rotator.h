#pragma once
// Spins its object about its own up axis at speed degrees per second, whatever the frame rate.
#include "engine/core/Component.h"

class Rotator final : public Component {
public:
    float speed = 0.0f;  // degrees per second

    void VisitFields(FieldVisitor& v) override;
    void Update() override;
};
