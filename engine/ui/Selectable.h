#pragma once
// Base of UI elements that take a pointer (Button, Slider). The user interface routes a pointer that
// goes down on one of its graphics (or a child's) to it; the element then claims the pointer so that
// the joystick ignores it, and sees its moves and its release.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

struct UiSpace;

class Selectable : public Component {
public:
    bool interactable = true;

    void VisitFields(FieldVisitor& visitor) override;
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    bool IsPressed() const { return pressed; }

    // Screen pixels; inside: the release is over this element.
    virtual void OnPointerDown(glm::vec2 /*screen*/, const UiSpace& /*space*/) { pressed = true; }
    virtual void OnPointerMove(glm::vec2 /*screen*/, const UiSpace& /*space*/) {}
    virtual void OnPointerUp(glm::vec2 /*screen*/, bool /*inside*/) { pressed = false; }
    void OnDisable() override { pressed = false; }

protected:
    bool pressed = false;
};
