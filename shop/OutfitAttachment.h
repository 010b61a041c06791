#pragma once
// A piece an outfit adds to the character: a built-in primitive mesh in one colour, fixed to one of
// the rig's limbs ("Hips", "Torso", "Head", "ArmL", "ArmR", "HandL", "HandR", "LegL", "LegR") at a
// placement in that limb's space.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/render/Mesh.h"

struct OutfitAttachment {
    std::string limb = "Head";
    std::shared_ptr<Mesh> mesh;  // "builtin:box", "builtin:sphere", "builtin:cone", …
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles, degrees
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};

    void VisitFields(FieldVisitor& v) {
        v.Field("limb", limb);
        v.Field("mesh", mesh);
        v.Field("position", position);
        v.Field("rotation", rotation);
        v.Field("scale", scale);
        v.Field("color", color);
    }
};
