/*
 * Projects a world anchor to the screen through the main camera, working the anchor out afresh on
 * each call so that a moved target or camera shows in the next result.
 */
#include "engine/ui/WorldAnchoredUI.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void WorldAnchoredUI::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("target", target);
    v.Field("worldOffset", worldOffset);
}

glm::vec3 WorldAnchoredUI::WorldPoint() const {
    const Transform* t = target.Get();
    // The offset is added along world axes, so a turned target does not swing it: a target at (2,
    // 0, 5) with offset (0, 3, 0) gives (2, 3, 5).
    return (t ? t->Position() : transform().Position()) + worldOffset;
}

bool WorldAnchoredUI::ScreenPoint(glm::vec2& out) const {
    const Camera* camera = Camera::Main();
    if (!camera)
        return false;
    const glm::vec3 p = camera->WorldToScreenPoint(WorldPoint());
    // A point exactly on the near plane is refused too, and out then keeps its old value.
    if (p.z <= camera->nearClipPlane)
        return false;
    out = glm::vec2(p);
    return true;
}
