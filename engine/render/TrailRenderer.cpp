/*
 * Turns an object's recent world positions into a camera-facing strip of triangles. Sample drops
 * expired points, notes the live head and keeps a new point when the object has moved far enough;
 * BuildGeometry then joins those points without changing them. Ages are measured from the last
 * sample's time, so a trail that is no longer sampled stops fading.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void TrailRenderer::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("time", time);
    v.Field("startWidth", startWidth);
    v.Field("endWidth", endWidth);
    v.Field("startColor", startColor);
    v.Field("endColor", endColor);
    v.Field("minVertexDistance", minVertexDistance);
    v.Field("emitting", emitting);
    v.Field("material", material);
}

void TrailRenderer::Awake() {
    constexpr size_t kPoints = 64;  // a usual trail; a longer one grows once, to its most
    points.reserve(kPoints);
    Sets().Of<TrailRenderer>().Expect();
}
void TrailRenderer::OnDestroy() {
    Sets().Of<TrailRenderer>().Unexpect();
}

void TrailRenderer::OnEnable() {
    // Points survive disabling, so without Clear a re-enabled trail joins any still young enough
    // to its new position.
    Sets().Of<TrailRenderer>().Add(*this);
}
void TrailRenderer::OnDisable() {
    Sets().Of<TrailRenderer>().Remove(*this);
}
const std::vector<TrailRenderer*>& TrailRenderer::AllEnabled() {
    return Engine::EnabledOfCurrent<TrailRenderer>();
}

void TrailRenderer::LateUpdate() {
    Sample(Time::Now());
}

void TrailRenderer::Sample(double now) {
    // The floor of a millisecond keeps the age division in BuildGeometry away from zero.
    const double life = std::max(time, 1e-3f);
    std::erase_if(points, [&](const Point& p) { return now - p.time > life; });
    // Recorded even when not emitting, because headTime is the clock by which the remaining points
    // fade.
    head = transform().Position();
    headTime = now;
    hasHead = emitting;
    if (!emitting)
        return;
    // At a spacing of 0.1, an object moving 0.04 a frame leaves a point every third frame; the
    // live head covers the gap between.
    if (points.empty() || glm::distance(points.back().position, head) >= minVertexDistance) {
        points.push_back({head, now});
    }
}

void TrailRenderer::BuildGeometry(const EffectView& view, std::vector<EffectVertex>& out) const {
    // The points to join: the kept ones, then the live head if it moved past the newest.
    const size_t kept = points.size();
    // A point just kept lies exactly at the head, and joining the two would add a quad of no
    // length.
    const bool withHead = hasHead && kept > 0 && glm::distance(points.back().position, head) > 1e-4f;
    const size_t count = kept + (withHead ? 1 : 0);
    if (count < 2)
        return;
    auto pointAt = [&](size_t i) { return i < kept ? points[i] : Point{head, headTime}; };
    const double life = std::max(time, 1e-3f);
    auto edge = [&](size_t i, glm::vec3& left, glm::vec3& right, glm::vec4& colour, float& v) {
        const Point p = pointAt(i);
        // Inner points take their direction from both neighbours, which smooths corners; the two
        // ends use themselves in place of the missing neighbour.
        const glm::vec3 prev = pointAt(i > 0 ? i - 1 : i).position;
        const glm::vec3 next = pointAt(i + 1 < count ? i + 1 : i).position;
        glm::vec3 dir = next - prev;
        if (glm::dot(dir, dir) < 1e-10f)
            dir = view.up;
        // Perpendicular to both the path and the line to the camera, so the ribbon shows its full
        // width. The cross product vanishes when the path points straight at the camera, hence the
        // fallback before normalizing.
        glm::vec3 side = glm::cross(dir, view.cameraPosition - p.position);
        if (glm::dot(side, side) < 1e-10f)
            side = view.right;
        side = glm::normalize(side);
        // With a life of 0.5 s, a point 0.25 s old has age 0.5: widths 0.2 and 0 then give a half
        // width of 0.05.
        const float age = std::clamp(static_cast<float>((headTime - p.time) / life), 0.0f, 1.0f);
        const float half = 0.5f * glm::mix(startWidth, endWidth, age);
        colour = glm::mix(startColor, endColor, age);
        left = p.position - side * half;
        right = p.position + side * half;
        v = age;
    };
    glm::vec3 l0, r0, l1, r1;
    glm::vec4 c0, c1;
    float v0, v1;
    edge(0, l0, r0, c0, v0);
    for (size_t i = 1; i < count; ++i) {
        edge(i, l1, r1, c1, v1);
        const EffectVertex a{l0, {0, v0}, c0}, b{r0, {1, v0}, c0}, c{r1, {1, v1}, c1}, d{l1, {0, v1}, c1};
        // Two triangles per segment, appended after whatever out already holds. The far edge
        // becomes the next segment's near edge, so neighbouring quads meet without a gap.
        out.insert(out.end(), {a, b, c, a, c, d});
        l0 = l1;
        r0 = r1;
        c0 = c1;
        v0 = v1;
    }
}
