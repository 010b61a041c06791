#pragma once
// Base of the collider components (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider).
//
// A collider takes part in physics while it is enabled and its object is active in hierarchy, and
// only when the engine has a PhysicsWorld system (otherwise it does nothing and logs nothing).
// Its layer is its object's layer. Its rigid body is the nearest enabled Rigidbody on its object or
// an ancestor (AttachedRigidbody); without one it is static.
//
// Trigger contacts: see docs/physics.md. In short, after each fixed step a collider pair where at
// least one is a trigger, whose layers interact and where at least one has a rigid body reports
// OnTriggerEnter when the overlap starts and OnTriggerExit when it ends, to every enabled component
// of both objects, with the other collider.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/physics/ColliderShape.h"

class Rigidbody;
class PhysicsWorld;
struct PhysicsColliderEntry;

class Collider : public Component {
public:
    ~Collider() override;

    // Triggers report contacts and never push anything.
    bool isTrigger = false;
    // Offset of the shape in the object's local space (scaled with the object).
    glm::vec3 center{0.0f};

    void VisitFields(FieldVisitor& visitor) override;

    // The world axis-aligned box around the shape, from the object's current placement (valid at
    // once after code moved the object, with or without a PhysicsWorld, enabled or not).
    Bounds WorldBounds() const;
    // The collider's shape with the object's world scale applied.
    virtual ColliderShape WorldShape() const = 0;
    // World placement of the shape's centre.
    glm::vec3 WorldCenter() const;
    glm::quat WorldRotation() const;

    Rigidbody* AttachedRigidbody() const;
    int Layer() const;
    // True while the collider is registered with a PhysicsWorld.
    bool IsInWorld() const { return entry != nullptr; }
    // Which of the four kinds this is (the physics world reads the shape fields of the kinds it knows
    // without a virtual call each step).
    ColliderShape::Kind ShapeKind() const { return shapeKind; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(ColliderShape::Kind kind) : shapeKind(kind) {}

private:
    friend class PhysicsWorld;
    ColliderShape::Kind shapeKind;
    PhysicsColliderEntry* entry = nullptr;
    PhysicsColliderEntry* kept = nullptr;  // while disabled: the entry and shape it gets back
    PhysicsWorld* world = nullptr;
};
