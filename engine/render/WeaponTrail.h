#pragma once
// The swept band behind a blade: every LateUpdate while emission is on, the blade's base and tip (two
// points on the object, in its local space, so the band follows the blade's scale) are sampled; each
// sample lives `time` seconds and fades out. Switching emission off stops new samples and lets the
// band fade; switching it on starts a fresh band.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/EffectVertex.h"
#include "engine/render/Material.h"

class WeaponTrail final : public Component {
public:
    glm::vec3 baseOffset{0.0f, 0.0f, 0.0f};  // local space of the object
    glm::vec3 tipOffset{0.0f, 1.0f, 0.0f};
    float time = 0.25f;                       // seconds a sample lives
    glm::vec4 color{0.6f, 0.9f, 1.0f, 0.8f};  // at the newest sample; alpha fades to 0
    bool emit = true;
    std::shared_ptr<Material> material;  // none: built-in additive

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The emission switch.
    void SetEmission(bool on);
    bool IsEmitting() const { return emit; }
    void Clear() { samples.clear(); }
    void Sample(double now);
    size_t SampleCount() const { return samples.size(); }

    void BuildGeometry(const EffectView& view, std::vector<EffectVertex>& out) const;
    // The current engine's enabled ones (Engine::Sets() for a given engine's).
    static const std::vector<WeaponTrail*>& AllEnabled();

private:
    struct BladeSample {
        glm::vec3 base;
        glm::vec3 tip;
        double time;
    };
    std::vector<BladeSample> samples;  // oldest first
    double lastTime = 0.0;
};
