#pragma once
// A piece made by a Slicer: counts down its lifetime and deactivates its object, which hands it back
// to the slicer's pool.
#include "engine/core/Component.h"

class SlicedPiece final : public Component {
public:
    float currentLifetime = 0.0f;  // seconds left
    double madeAt = 0.0;           // Time::Now at the cut, for recycling the oldest first
    void Update() override;
};
