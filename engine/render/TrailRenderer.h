#pragma once
// A ribbon left behind a moving object: its object's position is sampled in LateUpdate (so it sees
// where the frame's movement ended) and each point lives `time` seconds. The ribbon faces the camera,
// from startWidth at the object to endWidth at the oldest point, coloured from startColor to
// endColor. Clear() forgets every point (a pooled bullet clears it when it is re-enabled, so that it
// draws no streak from its previous position).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/EffectVertex.h"
#include "engine/render/Material.h"

class TrailRenderer final : public Component {
public:
    float time = 0.5f;        // seconds a point lives
    float startWidth = 0.2f;  // world units
    float endWidth = 0.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;  // a new point once the object moved this far
    bool emitting = true;
    std::shared_ptr<Material> material;  // none: built-in additive

    void VisitFields(FieldVisitor& v) override;
    // Awake makes room for the points of a trail and counts the trail among those that exist (so
    // that the enabled set has room for it); OnDestroy takes it out of that count.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Clear() { points.clear(); }
    // Samples the object's position now at time `now` (LateUpdate uses the engine's time).
    void Sample(double now);
    size_t PointCount() const { return points.size(); }

    void BuildGeometry(const EffectView& view, std::vector<EffectVertex>& out) const;
    // The current engine's enabled ones (Engine::Sets() for a given engine's).
    static const std::vector<TrailRenderer*>& AllEnabled();

private:
    struct Point {
        glm::vec3 position;
        double time;
    };
    std::vector<Point> points;  // oldest first
    glm::vec3 head{0.0f};
    double headTime = 0.0;
    bool hasHead = false;
};
