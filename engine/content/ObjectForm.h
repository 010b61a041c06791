#pragma once
// The declared form of what scenes and templates say about an object itself: its name, layer,
// active flag and transform. Objects, template instances and overrides share it (each with keys of
// its own: components, children, instance, overrides, path), so they are read by the field reader
// and described in the content schema from this one declaration.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Fields.h"

struct TransformForm {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};  // Euler degrees in content
    glm::vec3 scale{1.0f};
    void VisitFields(FieldVisitor& v) {
        v.Field("position", position);
        v.Field("rotation", rotation);
        v.Field("scale", scale);
    }
};

struct ObjectForm {
    static constexpr int kLayers = 32;  // physics layers 0 … 31
    std::string name = "GameObject";
    int layer = 0;
    bool active = true;
    TransformForm transform;
    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("layer", layer);
        v.Field("active", active);
        v.Field("transform", transform);
    }
};
