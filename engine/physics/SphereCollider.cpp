/*
 * Supplies a sphere collider's serialised radius and its shape at world scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void SphereCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("radius", radius, kNotNegative);
}

ColliderShape SphereCollider::WorldShape() const {
    const glm::vec3 s = glm::abs(transform().LossyScale());
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    // Absolute values keep mirrored objects positive: radius 0.5 at scale (-3, 1, 2) gives 1.5.
    shape.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
    return shape;
}
