/*
 * Adds a joint to the physics world on enable and takes it out on disable, destroy or destruction.
 * A joint enabled without a world stays out, and the removals skip it because world and entry are
 * null.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

Joint::~Joint() {
    if (world && entry)
        world->Remove(*this);
}

void Joint::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("connectedBody", connectedBody);
    visitor.Field("anchor", anchor);
    visitor.Field("axis", axis);
}

void Joint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(*this))
        w->Add(*this);
}

void Joint::OnDisable() {
    if (world && entry)
        world->Remove(*this);
}

void Joint::OnDestroy() {
    if (world && entry)
        world->Remove(*this);
}
