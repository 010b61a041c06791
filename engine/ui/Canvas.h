#pragma once
// The root of a user interface: UI elements are the objects below it with a RectTransform.
// Layout is made in canvas units, those of a 1080 × 1920 reference screen; the canvas scales them to
// the actual screen by
//   scaleFactor = exp(lerp(ln(screenW / refW), ln(screenH / refH), matchWidthOrHeight)),
// so a 720 × 1280 screen shows the reference layout at 2/3 of its pixel size. The canvas covers the
// whole screen: screen size / scaleFactor canvas units (wider than 1080 on a wider screen).
// On a landscape screen (wider than tall) landscapeMatch takes the place of matchWidthOrHeight when it
// is 0 or more: 1 keeps a portrait layout's full height on a wide window, so nothing stacked from
// the top and the centre runs into each other.
// Canvases draw in ascending sortingOrder (then creation order), over the 3D frame.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

class Engine;

class Canvas final : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;  // 0: follow the width, 1: the height
    float landscapeMatch = -1.0f;     // the match on a landscape screen; below 0: matchWidthOrHeight
    int sortingOrder = 0;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);
    // The match used on this screen size.
    float MatchFor(glm::vec2 screen) const;
    // The canvas in canvas units: (0, 0) top left, screen size / scaleFactor.
    glm::vec2 Size() const;

    // Enabled canvases in drawing order, of the current engine or of a given one.
    static const std::vector<Canvas*>& AllEnabled();
    static const std::vector<Canvas*>& AllEnabled(Engine& engine);
};
