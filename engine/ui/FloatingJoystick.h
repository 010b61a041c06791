#pragma once
// The on-screen joystick: an input source driven by touches (or the mouse). It appears where a
// finger goes down (a pointer no UI element claimed), follows that finger, and gives
// ("Horizontal", "Vertical") = offset / radius, clamped to the unit circle, with screen-up as
// +Vertical; deflections below deadZone read 0, and it reads 0 again when the finger lifts.
// The radius is in reference pixels (1080 × 1920), scaled with the screen like a canvas.
// Add it with UiSystem::AddJoystick, which plugs it into Input and draws its base and knob.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/input/InputSource.h"

class UiDrawList;

class FloatingJoystick final : public InputSource {
public:
    float radius = 150.0f;
    float deadZone = 0.08f;  // share of the radius
    bool visible = true;
    // A dark, see-through base and a light knob read on light and dark floors alike.
    glm::vec4 baseColor{0.08f, 0.08f, 0.2f, 0.3f};
    glm::vec4 knobColor{1.0f, 1.0f, 1.0f, 0.85f};

    void OnPointerEvents(Input& input) override;
    glm::vec2 Axes() const override { return axes; }

    bool IsHeld() const { return held; }
    // Blocked (a panel covers the play): let go at once, not drawn, and no new finger taken
    // until unblocked; a finger already down when it is unblocked stays ignored until it lifts.
    void SetBlocked(bool on);
    bool IsBlocked() const { return blocked; }
    glm::vec2 Origin() const { return origin; }  // screen pixels
    glm::vec2 Knob() const { return knob; }
    float RadiusPixels() const;
    void Draw(UiDrawList& list) const;
    // Lets go (scene changes, focus loss).
    void Release();

private:
    bool held = false;
    bool blocked = false;
    int64_t pointer = 0;
    glm::vec2 origin{0.0f}, knob{0.0f}, axes{0.0f};
};
