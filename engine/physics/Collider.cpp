/*
 * Places a collider in space and ties its life to the physics world. WorldBounds takes the scaled
 * shape from the derived class's WorldShape and combines it with centre and rotation into an
 * axis-aligned box. Enabling adds the collider to its world, disabling removes it and destruction
 * reports it, each only if there is a world to tell.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

Collider::~Collider() {
    // Freed without its destroy step (never ran in a scene): nobody is told.
    if (world)
        world->ColliderDestroyed(*this, false);
}

void Collider::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("isTrigger", isTrigger);
    visitor.Field("center", center);
}

glm::vec3 Collider::WorldCenter() const {
    // A root's origin is its position (the same value the matrix would give, which is then not
    // built: physics reads every moved collider's centre each step).
    const Transform& t = transform();
    if (!t.Parent() && center == glm::vec3(0.0f))
        return t.Position();
    return t.TransformPoint(center);
}
glm::quat Collider::WorldRotation() const {
    return transform().Rotation();
}
int Collider::Layer() const {
    return gameObject().Layer();
}

// The search starts at the collider's own object and the nearest enabled body wins; disabled ones
// are passed over.
Rigidbody* Collider::AttachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->Parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled())
            return rb;
    }
    return nullptr;
}

Bounds Collider::WorldBounds() const {
    const ColliderShape shape = WorldShape();
    const glm::vec3 c = WorldCenter();
    const glm::mat3 r = glm::mat3_cast(WorldRotation());
    glm::mat3 absR;
    // Absolute rotation entries turn half extents into those of the enclosing box: half extents
    // (1, 0, 0) turned 45° about Y give about (0.71, 0, 0.71).
    for (int i = 0; i < 3; ++i)
        absR[i] = glm::abs(r[i]);
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            return {c, absR * (glm::abs(shape.size) * 0.5f)};
        case ColliderShape::Kind::Sphere:
            return {c, glm::vec3(shape.radius)};
        case ColliderShape::Kind::Capsule: {
            // Half the segment between the cap centres: height 2 and radius 0.5 give 0.5. Too
            // small a height gives 0, a sphere.
            const float half = std::max(shape.height * 0.5f, shape.radius) - shape.radius;
            glm::vec3 axis(0.0f);
            axis[std::clamp(shape.direction, 0, 2)] = half;
            return {c, absR * axis + glm::vec3(shape.radius)};
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.mesh || shape.mesh->vertices.empty())
                return {c, glm::vec3(0.0f)};
            glm::vec3 mn(INFINITY), mx(-INFINITY);
            // Goes through each vertex on each call, so the box is tight but costs more with
            // larger meshes.
            for (const glm::vec3& v : shape.mesh->vertices) {
                const glm::vec3 p = c + r * (v * shape.meshScale);
                mn = glm::min(mn, p);
                mx = glm::max(mx, p);
            }
            return Bounds::FromMinMax(mn, mx);
        }
    }
    return {c, glm::vec3(0.0f)};
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(*this))
        w->Add(*this);
}

void Collider::OnDisable() {
    if (world && entry)
        world->Remove(*this);
}

void Collider::OnDestroy() {
    if (world)
        world->ColliderDestroyed(*this);
}
