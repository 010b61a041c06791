#pragma once
// Base of the ragdoll joints: ties this object's Rigidbody to connectedBody (or to the world when it
// is empty) at anchor (a point in this object's local space). The joint takes hold when both bodies
// are in the physics world, with the poses they have at that moment as its rest pose; it lets go
// when either leaves. Collisions between the two joined bodies are off.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>

class PhysicsWorld;
class Rigidbody;
struct PhysicsJointEntry;

class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};  // local: hinge axis, or the twist axis of a character joint

    void VisitFields(FieldVisitor& visitor) override;
    bool IsActive() const;  // the joint holds two bodies now

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsJointEntry* entry = nullptr;
    PhysicsWorld* world = nullptr;
};
