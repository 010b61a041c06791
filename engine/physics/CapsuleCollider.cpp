/*
 * Turns a capsule's local radius, height and axis into a world-space shape, whatever the signs of
 * its scale.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void CapsuleCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("radius", radius, kNotNegative);
    visitor.Field("height", height, kNotNegative);
    visitor.Field("direction", direction);
}

ColliderShape CapsuleCollider::WorldShape() const {
    const glm::vec3 s = glm::abs(transform().LossyScale());
    const int axis = std::clamp(direction, 0, 2);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != axis)
            across = std::max(across, s[i]);
    }
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.direction = axis;
    shape.radius = std::abs(radius) * across;
    // Radius 0.5 and height 2 along Y under scale (3, 1, 2): across is 3, the radius 1.5 and the
    // height max(2, 3) = 3, a sphere.
    shape.height = std::max(std::abs(height) * s[axis], 2.0f * shape.radius);
    return shape;
}
