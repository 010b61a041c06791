#pragma once
// The layout of a UI element inside its parent's rectangle (the canvas for a top element), in canvas
// units with the origin at the top left and y growing downwards:
//   anchorMin / anchorMax  the corners of the anchor box as fractions of the parent (0, 0 top left;
//                          1, 1 bottom right). Equal anchors pin a point; different ones stretch.
//   sizeDelta              the size added to the anchor box (the size itself for a pinned element)
//   pivot                  the point of the element (fractions of its own size) that
//   anchoredPosition       places, as an offset from the pivot's point in the anchor box
// The object's local scale (Transform) scales the element and its children about the pivot.
// An object below a canvas without a RectTransform passes its parent's rectangle on unchanged.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiSpace.h"

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    void VisitFields(FieldVisitor& visitor) override;

    // This element's space, from its parent's.
    UiSpace ComputeSpace(const UiSpace& parent) const;
    // Walks up to the canvas; false when the element is not below a canvas.
    bool GetSpace(UiSpace& out) const;
    // The element's rectangle in screen pixels (empty when not below a canvas).
    Rect ScreenRect() const;
    // The size in canvas units, before scaling.
    glm::vec2 Size() const;

    // Helpers for code-built layouts.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void Stretch(float inset = 0.0f) {
        anchorMin = glm::vec2(0.0f);
        anchorMax = glm::vec2(1.0f);
        sizeDelta = glm::vec2(-2.0f * inset);
        anchoredPosition = glm::vec2(0.0f);
    }
};

// The space of any object below a canvas (with or without a RectTransform); false when not below one.
bool GetUiSpace(const GameObject& object, UiSpace& out);
