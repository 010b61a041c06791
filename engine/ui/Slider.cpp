/*
 * Keeps a slider's value in range, turns it into anchor positions, and turns pointer positions
 * back into a value. A press and a drag both end in FollowPointer, which goes through
 * SetNormalizedValue and SetValue to UpdateVisuals.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void Slider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("value", value);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
}

void Slider::SetValue(float v) {
    // Sorted because std::clamp needs lo <= hi, while minValue may be the larger one in a slider
    // that runs backwards.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    value = v;
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A reversed range works: from 10 to 0, value 8 gives (8
    // - 10) / (0 - 10) = 0.2.
    if (maxValue == minValue)
        return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::OnPointerDown(glm::vec2 screen, const UiSpace& space) {
    Selectable::OnPointerDown(screen, space);
    FollowPointer(screen, space);
}

void Slider::OnPointerMove(glm::vec2 screen, const UiSpace& space) {
    if (pressed)
        FollowPointer(screen, space);
}

void Slider::FollowPointer(glm::vec2 screen, const UiSpace& space) {
    if (!IsInteractable())
        return;
    const Rect r = space.ScreenRect();
    // A rectangle without width has no fraction to offer, so the value stays.
    if (r.width > 0.0f)
        SetNormalizedValue((screen.x - r.x) / r.width);
}
