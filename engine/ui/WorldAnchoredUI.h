#pragma once
// Places a UI element where a world point appears on screen (floating markers over enemies): the
// element's pivot goes to the projection, through the main camera, of its own Transform's world
// position plus worldOffset (or of target's position when set). Its size and children lay out as
// usual. Behind the camera (or with no camera) the element and its children are not drawn.
// Projection happens when the UI is laid out (after the camera moved in the frame).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class WorldAnchoredUI final : public Component {
public:
    Ref<Transform> target;  // optional: follow this node instead of the object's own position
    glm::vec3 worldOffset{0.0f};

    void VisitFields(FieldVisitor& visitor) override;
    // The world point that is anchored.
    glm::vec3 WorldPoint() const;
    // Its position in screen pixels; false when behind the camera or without one.
    bool ScreenPoint(glm::vec2& out) const;
};
