#pragma once
// A horizontal bar showing value between minValue and maxValue: the fill element's anchors span
// from the left edge to the value's fraction of its parent, and the handle (when set) sits at that
// fraction. Interactable sliders follow a pointer that presses them. Visuals follow the value when
// the user interface is laid out, so code may write value directly.
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

class RectTransform;

class Slider final : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    void VisitFields(FieldVisitor& visitor) override;
    void SetValue(float v);
    // 0 … 1 within the range (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    // Moves the fill and handle to the value.
    void UpdateVisuals();

    void OnPointerDown(glm::vec2 screen, const UiSpace& space) override;
    void OnPointerMove(glm::vec2 screen, const UiSpace& space) override;

private:
    void FollowPointer(glm::vec2 screen, const UiSpace& space);
};
