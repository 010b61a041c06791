/*
 * Copies the target's position plus the offset onto this object's cached transform during Update,
 * and leaves the object where it is while the target reference is empty.
 */
#include "presentation/FollowTarget.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

void FollowTarget::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("targetTransform", targetTransform);
    v.Field("offset", offset);
}

void FollowTarget::Awake() {
    ownTransform = &transform();
}

void FollowTarget::Update() {
    if (const Transform* target = targetTransform.Get())
        ownTransform->SetPosition(target->Position() + offset);
}
