#pragma once
// The scene's directional light (the sun): shines along its object's +Z. The renderer uses the first
// enabled one; with none, the scene is lit by the ambient colours alone.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

class Light final : public Component {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};  // a warm white
    float intensity = 1.0f;
    // Soft sky-to-ground ambient: surfaces facing up get ambientSky, facing down ambientGround.
    glm::vec3 ambientSky{0.55f, 0.6f, 0.7f};
    glm::vec3 ambientGround{0.35f, 0.32f, 0.3f};
    bool shadows = true;
    float shadowStrength = 0.6f;   // 0: no darkening, 1: black shadows (ambient only)
    float shadowDistance = 40.0f;  // world units from the camera covered by the shadow map

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    glm::vec3 Direction() const;  // unit world direction the light travels
    // The first enabled one, of the current engine or of a given engine's set.
    static Light* Main();
    static Light* MainOf(const std::vector<Light*>& enabled);
};
