/*
 * Sorts forces, torques and impulses into sums kept for the next step or velocity changes made at
 * once, and ties the component's life to its physics world. Force and Acceleration add to
 * pendingForce and pendingTorque; Impulse and VelocityChange write velocity and angularVelocity
 * directly. OnEnable looks up the world of the body's own engine and joins it, while disabling and
 * destruction go through the stored world pointer.
 */
#include "engine/physics/Rigidbody.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

Rigidbody::~Rigidbody() {
    if (world)
        world->RigidbodyDestroyed(*this);
}

void Rigidbody::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("mass", mass);
    visitor.Field("drag", drag);
    visitor.Field("angularDrag", angularDrag);
    visitor.Field("useGravity", useGravity);
    visitor.Field("isKinematic", isKinematic);
    visitor.Field("freezeRotation", freezeRotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic)
        return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce += force;
            break;
        case ForceMode::Acceleration:
            // Kept as the force that gives this acceleration: 3 m/s² on a 2 kg body adds 6 N.
            pendingForce += force * EffectiveMass();
            break;
        case ForceMode::Impulse:
            // EffectiveMass never goes below 1e-4, so a mass of 0 does not divide by zero.
            velocity += force / EffectiveMass();
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic || freezeRotation)
        return;
    // The inverse inertia is about the body's own axes: turn the torque into them and back.
    const glm::quat r = transform().Rotation();
    // Until the world has measured the body, it counts as a sphere of radius 0.5 (I = 0.1 m).
    const glm::vec3 invI =
        inverseInertia == glm::vec3(0.0f) ? glm::vec3(10.0f / EffectiveMass()) : inverseInertia;
    // For an unmeasured body of mass 2, invI is 5 on each axis, so an impulse of 1 adds 5 rad/s.
    auto toVelocity = [&](const glm::vec3& t) { return r * (invI * (glm::inverse(r) * t)); };
    switch (mode) {
        case ForceMode::Force:
            pendingTorque += torque;
            break;
        case ForceMode::Acceleration:
            // Dividing by the inverse inertia multiplies by the inertia; the 1e-6 floor covers an
            // axis whose inverse is 0.
            pendingTorque += r * ((glm::inverse(r) * torque) / glm::max(invI, glm::vec3(1e-6f)));
            break;
        case ForceMode::Impulse:
            angularVelocity += toVelocity(torque);
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(*this))
        w->Add(*this);
}

void Rigidbody::OnDisable() {
    if (world && entry)
        world->Remove(*this);
}

void Rigidbody::OnDestroy() {
    if (world)
        world->RigidbodyDestroyed(*this);
}
