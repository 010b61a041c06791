#pragma once
// A collider made of a CollisionMesh (scaled with the object). A non-convex mesh is for static
// geometry (no rigid body, or a kinematic one); a mesh collider on a dynamic body, or a trigger mesh,
// uses the convex hull of its vertices whether or not convex is set (a warning says so once).
// Without a mesh it takes no part in physics.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Kind::Mesh) {}
    std::shared_ptr<CollisionMesh> sharedMesh;
    bool convex = false;
    void VisitFields(FieldVisitor& visitor) override;
    ColliderShape WorldShape() const override;
};
