#pragma once
// Base of drawn UI elements (Image, Text): a colour (RGBA, 0 … 1) and whether the element takes
// pointer hits. A hit on a graphic belongs to the nearest Button or Slider on its object or above
// it; a graphic with none blocks the elements below it but claims nothing (so the joystick still
// gets the touch).
#include <glm/glm.hpp>

#include "engine/core/Component.h"

class UiDrawList;
struct UiSpace;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    void VisitFields(FieldVisitor& visitor) override;
    // Adds the element's quads to the frame's draw list.
    virtual void Draw(const UiSpace& space, UiDrawList& list) const = 0;
};
