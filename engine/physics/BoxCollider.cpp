/*
 * Gives a box's shape in world units; negative sizes or scales count by their magnitude, so
 * mirrored objects work.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void BoxCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("size", size);
}

ColliderShape BoxCollider::WorldShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = glm::abs(size * transform().LossyScale());
    return s;
}
