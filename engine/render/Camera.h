#pragma once
// A perspective camera looking along its object's +Z, with +Y up on screen.
//
// Coordinates used by the projection helpers:
//   viewport: x, y in 0 … 1 from the bottom-left corner of the view; z is the distance in world units
//             in front of the camera (negative behind it).
//   screen:   drawable pixels from the top-left corner, the same pixels as PointerEvent positions and
//             RenderSystem::DrawableSize(); z as for the viewport.
// The aspect ratio comes from the current RenderSystem's drawable size, or from ScreenSize() when no
// renderer runs (headless: 540 × 960, the portrait window's default), so that projections made by game
// code are the same with and without a window.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.55f, 0.78f, 0.95f, 1.0f};  // a light sky blue
    // Cameras draw in ascending depth; the first one clears to its background colour.
    float depth = 0.0f;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The current engine's enabled camera with the lowest depth (then the earliest enabled), or nullptr.
    static Camera* Main();
    // The current engine's enabled cameras (Engine::Sets() for a given engine's).
    static const std::vector<Camera*>& AllEnabled();
    // The size projections assume: the renderer's drawable size, else the headless default. A
    // camera's own projections use its own engine's renderer; ScreenSize() the current engine's.
    static glm::ivec2 ScreenSize();
    static glm::ivec2 ScreenSizeOf(const Engine* engine);
    static void SetHeadlessScreenSize(glm::ivec2 size);

    float Aspect() const;
    glm::mat4 ViewMatrix() const;        // world → camera (+Z forward)
    glm::mat4 ProjectionMatrix() const;  // camera → clip, left-handed, depth −1 … 1
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
};
