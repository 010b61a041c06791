#pragma once
// A box: size (full edge lengths, local units, default 1×1×1) around center, scaled with the object.
#include "engine/physics/Collider.h"

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Kind::Box) {}
    glm::vec3 size{1.0f};
    void VisitFields(FieldVisitor& visitor) override;
    ColliderShape WorldShape() const override;
};
