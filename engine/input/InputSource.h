#pragma once
// Something that moves the virtual axes: a scripted timeline, the keyboard, a gamepad stick, the
// on-screen joystick. Sources are polled once per frame, at the frame's input step.
#include <glm/glm.hpp>

class Input;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame before Axes is read, with the engine time at the start of the frame
    // (0 in the first frame). A source may queue pointer events or button presses on input.
    virtual void Poll(Input& /*input*/, double /*time*/) {}
    // Called once per frame after the frame's pointer events were taken (Input::PointerEvents())
    // and before Axes is read: sources driven by touches (the on-screen joystick) read them here.
    virtual void OnPointerEvents(Input& /*input*/) {}
    // ("Horizontal", "Vertical"), each in -1 … 1, (0, 0) while untouched.
    virtual glm::vec2 Axes() const = 0;
};
