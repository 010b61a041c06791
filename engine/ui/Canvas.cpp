/*
 * Turns the drawable screen size into a canvas scale and size, and keeps the enabled canvases in a
 * set held by the engine. ScaleFactor picks a match by screen shape and passes it to the static
 * ScaleFactorFor; Size divides the screen by the result. Neither is stored, so a resized screen
 * takes effect on the next call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/ui/Screen.h"

void Canvas::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("landscapeMatch", landscapeMatch);
    v.Field("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() {
    Sets().Of<Canvas>().Add(*this);
}

void Canvas::OnDisable() {
    Sets().Of<Canvas>().Remove(*this);
}

const std::vector<Canvas*>& Canvas::AllEnabled() {
    Engine* engine = Engine::Current();
    return engine ? AllEnabled(*engine) : Engine::EnabledOfCurrent<Canvas>();
}

const std::vector<Canvas*>& Canvas::AllEnabled(Engine& engine) {
    // Sorting on each call picks up sortingOrder values changed since the canvases were enabled.
    ComponentSet<Canvas>& set = engine.Sets().Of<Canvas>();
    // A total order (creation breaks ties), so std::sort needs no heap buffer as stable_sort would.
    set.Sort([](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->CreationIndex() < b->CreationIndex();
    });
    return set.Items();
}

float Canvas::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0)
        return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms gives a weighted geometric mean: width and height ratios of 2 and 0.5 at
    // match 0.5 cancel to a scale of 1, where a plain average would give 1.25.
    const float logW = std::log(screen.x / reference.x);
    const float logH = std::log(screen.y / reference.y);
    return std::exp(logW + (logH - logW) * match);
}

float Canvas::MatchFor(glm::vec2 screen) const {
    // A square screen counts as portrait, because the comparison is strict.
    return screen.x > screen.y && landscapeMatch >= 0.0f ? landscapeMatch : matchWidthOrHeight;
}

float Canvas::ScaleFactor() const {
    const glm::vec2 screen(Screen::Size());
    return ScaleFactorFor(screen, referenceResolution, MatchFor(screen));
}

glm::vec2 Canvas::Size() const {
    return glm::vec2(Screen::Size()) / ScaleFactor();
}
