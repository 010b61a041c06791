/*
 * Turns one pointer's events into a two-axis deflection and draws the stick while it is held. A
 * press fixes the origin and captures the pointer id, moves of that id update the knob and axes,
 * and its release clears them. Events of other pointers leave a held stick alone.
 */
#include "engine/ui/FloatingJoystick.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

float FloatingJoystick::RadiusPixels() const {
    // The match is fixed at 0.5 whatever a canvas uses; a 540 × 960 screen scales by 0.5, so
    // radius 150 becomes 75 pixels.
    return radius * Canvas::ScaleFactorFor(glm::vec2(Screen::Size()), {1080.0f, 1920.0f}, 0.5f);
}

void FloatingJoystick::Release() {
    held = false;
    axes = glm::vec2(0.0f);
}

void FloatingJoystick::SetBlocked(bool on) {
    blocked = on;
    if (on)
        Release();
}

void FloatingJoystick::OnPointerEvents(Input& input) {
    // Buttons under the finger claim it first.
    if (UiSystem* ui = UiSystem::Current())
        ui->RoutePointers(input);
    // Checked after the routing, so UI elements still receive pointers while the stick is blocked.
    if (blocked)
        return;
    const float r = RadiusPixels();
    for (const PointerEvent& e : input.PointerEvents()) {
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                if (!held && !input.IsPointerClaimed(e.pointerId)) {
                    held = true;
                    pointer = e.pointerId;
                    origin = knob = e.position;
                    axes = glm::vec2(0.0f);
                }
                break;
            case PointerEvent::Kind::Move:
                if (held && e.pointerId == pointer && r > 0.0f) {
                    glm::vec2 v = (e.position - origin) / r;
                    const float len = glm::length(v);
                    // With r = 75, a finger 150 pixels to the right gives v = (2, 0), cut to (1,
                    // 0), so the knob stops 75 pixels from the origin.
                    if (len > 1.0f)
                        v /= len;
                    knob = origin + v * r;
                    // The y axis flips because screen y grows downwards. Inside the dead zone the
                    // knob still follows the finger although the axes read 0.
                    axes = len < deadZone ? glm::vec2(0.0f) : glm::vec2(v.x, -v.y);
                }
                break;
            case PointerEvent::Kind::Up:
                if (held && e.pointerId == pointer)
                    Release();
                break;
        }
    }
}

void FloatingJoystick::Draw(UiDrawList& list) const {
    if (!visible || !held)
        return;
    const float r = RadiusPixels();
    const float k = r * 0.45f;
    list.AddRoundedRect(Rect(origin.x - r, origin.y - r, 2 * r, 2 * r),
                        Rect(origin.x - r, origin.y - r, 2 * r, 2 * r), {0, 0}, {1, 1}, baseColor, r);
    list.AddRoundedRect(Rect(knob.x - k, knob.y - k, 2 * k, 2 * k),
                        Rect(knob.x - k, knob.y - k, 2 * k, 2 * k), {0, 0}, {1, 1}, knobColor, k);
}
