/*
 * Finds where a UI object lies by climbing its parents to a Canvas, then applying each
 * RectTransform's anchors and scale on the way back down. GetSpace, ScreenRect and Size all go
 * through GetUiSpace, which stores nothing, so each call walks the chain again and sees current
 * values.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/WorldAnchoredUI.h"

UiSpace UiSpace::ForCanvas(const Canvas& canvas) {
    UiSpace s;
    const glm::vec2 size = canvas.Size();
    s.rect = Rect(0.0f, 0.0f, size.x, size.y);
    s.pixelsPerUnit = canvas.ScaleFactor();
    s.canvas = &canvas;
    return s;
}

void RectTransform::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

UiSpace RectTransform::ComputeSpace(const UiSpace& parent) const {
    // Starting from a copy hands down the canvas, pixel scale and visibility, so a hidden parent
    // hides its children too.
    UiSpace s = parent;
    const Rect& p = parent.rect;
    const glm::vec2 boxMin = p.Min() + anchorMin * p.Size();
    const glm::vec2 boxMax = p.Min() + anchorMax * p.Size();
    const glm::vec2 size = (boxMax - boxMin) + sizeDelta;
    // In a parent 1000 wide, anchors 0.25 and 0.75 span 250 to 750; sizeDelta -100 leaves width
    // 400, and pivot 0.5 puts the point at 500 and the left edge at 300.
    glm::vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
    if (const auto* anchor = gameObject().GetComponent<WorldAnchoredUI>(); anchor && anchor->Enabled()) {
        glm::vec2 screen;
        if (anchor->ScreenPoint(screen)) {
            // The world point replaces the anchored position, while the size still comes from the
            // anchors and sizeDelta.
            pivotPoint = parent.FromScreen(screen);
        } else {
            s.visible = false;
        }
    }
    s.rect = Rect(pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y, size.x, size.y);
    // Local scale about the pivot: p → (p − pivot) × k + pivot, composed under the parent's mapping.
    const glm::vec2 k = glm::vec2(transform().LocalScale());
    // The offset keeps the pivot fixed: with pivot 100, k 2 and an unscaled parent, offset is -100
    // and scale 2, so 100 maps to -100 + 200 = 100.
    s.offset = parent.offset + pivotPoint * (glm::vec2(1.0f) - k) * parent.scale;
    s.scale = parent.scale * k;
    return s;
}

bool GetUiSpace(const GameObject& object, UiSpace& out) {
    // The nearest canvas ends the climb, so one nested under another starts afresh from the whole
    // screen.
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        out = UiSpace::ForCanvas(*canvas);
        return true;
    }
    Transform* parent = object.transform().Parent();
    if (!parent)
        return false;
    UiSpace parentSpace;
    if (!GetUiSpace(parent->gameObject(), parentSpace))
        return false;
    const auto* rt = object.GetComponent<RectTransform>();
    out = rt ? rt->ComputeSpace(parentSpace) : parentSpace;
    return true;
}

bool RectTransform::GetSpace(UiSpace& out) const {
    return GetUiSpace(gameObject(), out);
}

Rect RectTransform::ScreenRect() const {
    UiSpace s;
    return GetSpace(s) ? s.ScreenRect() : Rect{};
}

glm::vec2 RectTransform::Size() const {
    UiSpace s;
    // Without a canvas there is no parent rectangle to stretch over, so only sizeDelta counts.
    return GetSpace(s) ? s.rect.Size() : sizeDelta;
}
