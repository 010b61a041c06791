#pragma once
// Scene-wide physics settings, set by content: gravity and the collision matrix. While enabled it
// applies them to the PhysicsWorld when it is enabled (call Apply after changing a field).
// The matrix lists the layer pairs that do NOT interact; every other pair does (no contacts, no
// collisions, no pushes between the listed layers). A layer may be paired with itself.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

class PhysicsSettings final : public Component {
public:
    struct LayerPair {
        int a = 0;
        int b = 0;
        void VisitFields(FieldVisitor& visitor);
    };
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<LayerPair> ignoredLayerPairs;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    // Pushes the fields to the current PhysicsWorld now.
    void Apply() const;
};
