#pragma once
// A capsule along a local axis (direction 0 = X, 1 = Y (default), 2 = Z): radius 0.5 and height 2
// (end to end, caps included) in local units. The height scales with the axis' world scale, the
// radius with the larger of the two other axes. A height below twice the radius gives a sphere.
#include "engine/physics/Collider.h"

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Kind::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    void VisitFields(FieldVisitor& visitor) override;
    ColliderShape WorldShape() const override;
};
