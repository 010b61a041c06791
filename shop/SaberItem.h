#pragma once
// One saber look of the saber catalogue: what it is called, what it costs and how it looks.
// Colours are RGBA in 0 … 1; the glow's and the trails' alpha is their opacity.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"

struct SaberItem {
    std::string id;    // stored in the preferences; lower-case letters, digits and '-'
    std::string name;  // shown in the shop
    int price = 0;     // coins; rises with the item's rank (its place in the catalogue)
    glm::vec4 bladeColor{0.85f, 1.0f, 1.0f, 1.0f};     // the blade's core; also its emissive glow
    glm::vec4 glowColor{0.2f, 0.8f, 1.0f, 0.5f};       // the halo around the blade and the hilt's glow
    glm::vec4 trailColor{0.4f, 0.9f, 1.0f, 0.85f};     // the swept band of the spin and the tip's ribbon
    float trailWidth = 0.3f;                           // the tip ribbon's width at the blade, world units
    glm::vec4 hiltColor{0.25f, 0.25f, 0.3f, 1.0f};
    float hiltLength = 1.0f;  // the hilt's length against the standard hilt (0.5 … 2)

    void VisitFields(FieldVisitor& v) {
        v.Field("id", id);
        v.Field("name", name);
        v.Field("price", price);
        v.Field("bladeColor", bladeColor);
        v.Field("glowColor", glowColor);
        v.Field("trailColor", trailColor);
        v.Field("trailWidth", trailWidth);
        v.Field("hiltColor", hiltColor);
        v.Field("hiltLength", hiltLength);
    }
};
