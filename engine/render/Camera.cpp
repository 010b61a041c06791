/*
 * Keeps the engine's set of enabled cameras up to date and converts points between world, viewport
 * and screen. The screen helpers wrap the viewport ones, scaling by the size of the camera's own
 * engine and flipping y, and rays are drawn through two unprojected points. Without a renderer, or
 * with an empty drawable, sizes come from a headless value shared by the whole process.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/RenderSystem.h"

namespace {
glm::ivec2 gHeadlessSize{540, 960};
}  // namespace

void Camera::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("backgroundColor", backgroundColor);
    v.Field("depth", depth);
}

void Camera::OnEnable() {
    Sets().Of<Camera>().Add(*this);
}
void Camera::OnDisable() {
    Sets().Of<Camera>().Remove(*this);
}

const std::vector<Camera*>& Camera::AllEnabled() {
    return Engine::EnabledOfCurrent<Camera>();
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : AllEnabled()) {
        if (!best || c->depth < best->depth)
            best = c;
    }
    return best;
}

glm::ivec2 Camera::ScreenSize() {
    return ScreenSizeOf(Engine::Current());
}

glm::ivec2 Camera::ScreenSizeOf(const Engine* engine) {
    if (const RenderSystem* rs = engine ? engine->GetSystem<RenderSystem>() : nullptr) {
        const glm::ivec2 s = rs->DrawableSize();
        if (s.x > 0 && s.y > 0)
            return s;
    }
    return gHeadlessSize;
}

void Camera::SetHeadlessScreenSize(glm::ivec2 size) {
    // Aspect divides by the height, so each side is kept at 1 or more: (0, 960) becomes (1, 960).
    gHeadlessSize = glm::max(size, glm::ivec2(1));
}

float Camera::Aspect() const {
    const glm::ivec2 s = ScreenSizeOf(GetEngine());
    return static_cast<float>(s.x) / static_cast<float>(s.y);
}

glm::mat4 Camera::ViewMatrix() const {
    // The camera's placement without scale, inverted.
    const Transform& t = transform();
    // With scale left in, view-space z would no longer be the world-unit distance that
    // WorldToViewportPoint returns.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // The projection divides by far minus near, so the planes are kept apart: near 0.3 with far
    // 0.1 uses far 0.301.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), Aspect(), nearPlane,
                                 farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 cam = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    const glm::vec4 clip = ProjectionMatrix() * glm::vec4(cam, 1.0f);
    // Behind the camera w is negative: the division mirrors the point, as callers expect from
    // the usual engines; z tells them it is behind.
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    // Clip x and y run from −1 to 1 after the division and are mapped to 0 … 1; z is the
    // camera-space distance, not clip depth.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // Half the view's height at distance 1: at 60 degrees it is about 0.577, so viewport y 1 at z
    // 10 lies about 5.77 above the axis.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * Aspect() * viewport.z;
    const float y = (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z;
    return transform().Position() + transform().Rotation() * glm::vec3(x, y, viewport.z);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 vp = WorldToViewportPoint(world);
    const glm::vec2 size(ScreenSizeOf(GetEngine()));
    // Viewport y grows upwards and screen y downwards: 0.75 on a height of 960 is pixel 240.
    return {vp.x * size.x, (1.0f - vp.y) * size.y, vp.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 size(ScreenSizeOf(GetEngine()));
    return ViewportToWorldPoint({screen.x / size.x, 1.0f - screen.y / size.y, screen.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const glm::vec3 origin = ViewportToWorldPoint({viewport, nearClipPlane});
    // Both points lie on one line through the camera, one unit of depth apart, so their difference
    // is never zero; the ray starts on the near plane, not at the camera.
    const glm::vec3 far = ViewportToWorldPoint({viewport, nearClipPlane + 1.0f});
    return {origin, glm::normalize(far - origin)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec2 size(ScreenSizeOf(GetEngine()));
    return ViewportPointToRay({screen.x / size.x, 1.0f - screen.y / size.y});
}
