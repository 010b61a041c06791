#pragma once
// A rigid body: makes its object's colliders (on the object and on descendants without a body of
// their own) move under physics, or, when kinematic, follow the object's transform while counting as
// "having a rigid body" for trigger contacts.
//
// Dynamic bodies write their pose back to the transform after every fixed step; moving the
// transform by code teleports the body before the next step. Velocities are world units per second
// (angular: radians per second about world axes). Forces and torques given with ForceMode::Force or
// Acceleration act during the next fixed step; impulses and velocity changes act at once.
// Removing the component (Engine::Destroy) leaves its colliders static, or attached to a body
// further up.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"

class PhysicsWorld;
struct PhysicsBodyEntry;

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;          // kilograms; values below 1e-4 are treated as 1e-4
    float drag = 0.0f;          // linear damping per second, 0 … 1 and beyond (clamped by Bullet)
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // no rotation under physics (velocity and impulses still move it)

    void VisitFields(FieldVisitor& visitor) override;

    glm::vec3 Velocity() const { return velocity; }
    void SetVelocity(const glm::vec3& v) { velocity = v; }
    glm::vec3 AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(const glm::vec3& w) { angularVelocity = w; }

    // Both in world axes. Kinematic bodies ignore them.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // The inverse of the body's inertia tensor about its own axes (1/(kg·m²)), from its solid
    // colliders and mass (a 1-unit sphere while it has none).
    glm::vec3 InverseInertia() const { return inverseInertia; }
    bool IsInWorld() const { return entry != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    float EffectiveMass() const { return mass < 1e-4f ? 1e-4f : mass; }

    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 pendingForce{0.0f};   // N, for the next step
    glm::vec3 pendingTorque{0.0f};  // N·m, for the next step
    glm::vec3 inverseInertia{0.0f};
    PhysicsBodyEntry* entry = nullptr;
    PhysicsBodyEntry* kept = nullptr;  // while disabled: the entry and Bullet body it gets back
    PhysicsWorld* world = nullptr;
};
