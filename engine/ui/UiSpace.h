#pragma once
// Where a UI element lies: its layout rectangle in canvas units, and the scale and offset that the
// local scales of it and its parents add (p → p × scale + offset, in canvas units), then the canvas'
// pixels per unit. Made top-down by RectTransform::ComputeSpace.
#include <glm/glm.hpp>

#include "engine/ui/Rect.h"

class Canvas;

struct UiSpace {
    Rect rect;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    float pixelsPerUnit = 1.0f;
    const Canvas* canvas = nullptr;
    bool visible = true;  // false for a world-anchored element behind the camera (and its children)

    glm::vec2 ToScreen(glm::vec2 canvasPoint) const { return (canvasPoint * scale + offset) * pixelsPerUnit; }
    glm::vec2 FromScreen(glm::vec2 screenPoint) const {
        return (screenPoint / pixelsPerUnit - offset) / scale;
    }
    Rect ToScreen(const Rect& r) const {
        const glm::vec2 a = ToScreen(r.Min());
        const glm::vec2 b = ToScreen(r.Max());
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // The element's rectangle in screen pixels.
    Rect ScreenRect() const { return ToScreen(rect); }
    // Canvas units → screen pixels for lengths (font sizes, corner radii).
    float LengthToScreen(float units) const { return units * scale.y * pixelsPerUnit; }

    static UiSpace ForCanvas(const Canvas& canvas);
};
