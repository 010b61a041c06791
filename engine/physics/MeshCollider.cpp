/*
 * Describes a mesh collider by its mesh, the mesh's version and the object's current world scale.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void MeshCollider::VisitFields(FieldVisitor& visitor) {
    Collider::VisitFields(visitor);
    visitor.Field("sharedMesh", sharedMesh);
    visitor.Field("convex", convex);
}

ColliderShape MeshCollider::WorldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.mesh = sharedMesh;
    // An in-place geometry change keeps the same pointer, so only the version makes the
    // descriptions differ.
    shape.meshVersion = sharedMesh ? sharedMesh->version : 0;
    shape.meshScale = transform().LossyScale();
    shape.convex = convex;
    return shape;
}
