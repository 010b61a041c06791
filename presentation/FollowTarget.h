#pragma once
// Keeps its object at the target's world position plus offset, every frame. Only the position
// follows: the offset is in world axes and does not turn with the target, and rotation and scale are
// left alone (a ground shadow or a marker that rides along without turning).
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FollowTarget final : public Component {
public:
    // After the default order, so that the target's own Update has moved it this frame.
    static constexpr int kExecutionOrder = 100;

    Ref<Transform> targetTransform;
    glm::vec3 offset{0.0f};  // world units

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    Transform* ownTransform = nullptr;
};
