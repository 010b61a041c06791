#pragma once
// The world-sized shape of a collider: its own fields with the object's world scale applied.
// Colliders describe themselves with this; the physics world rebuilds its internal shape when the
// description changes (a resized hit box, a rescaled object).
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

class CollisionMesh;

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 size{1.0f};       // Box: full size per local axis, world units
    float radius = 0.5f;        // Sphere, Capsule
    float height = 2.0f;        // Capsule: end to end, including both caps
    int direction = 1;          // Capsule: local axis 0 = X, 1 = Y, 2 = Z
    glm::vec3 meshScale{1.0f};  // Mesh: the scale applied to the mesh's vertices
    std::shared_ptr<const CollisionMesh> mesh;
    uint32_t meshVersion = 0;  // Mesh: the mesh's version when described (CollisionMesh::version)
    bool convex = false;       // Mesh: use the convex hull of the vertices

    bool operator==(const ColliderShape& o) const {
        return kind == o.kind && size == o.size && radius == o.radius && height == o.height &&
               direction == o.direction && meshScale == o.meshScale && mesh == o.mesh &&
               meshVersion == o.meshVersion && convex == o.convex;
    }
};
