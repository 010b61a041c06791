#pragma once
// A sphere of radius (local units, default 0.5) around center. The radius scales with the largest
// absolute component of the object's world scale, so the shape stays a sphere.
#include "engine/physics/Collider.h"

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Kind::Sphere) {}
    float radius = 0.5f;
    void VisitFields(FieldVisitor& visitor) override;
    ColliderShape WorldShape() const override;
};
