#pragma once
// One outfit of the outfit catalogue: the colours of the character's shirt (torso and arms), trousers
// (hips and legs) and skin (head and hands), and the pieces it adds.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "shop/OutfitAttachment.h"

struct OutfitItem {
    std::string id;
    std::string name;
    int price = 0;
    glm::vec4 shirtColor{0.2f, 0.55f, 0.95f, 1.0f};
    glm::vec4 pantsColor{0.18f, 0.2f, 0.32f, 1.0f};
    glm::vec4 skinColor{1.0f, 0.8f, 0.62f, 1.0f};
    std::vector<OutfitAttachment> attachments;

    void VisitFields(FieldVisitor& v) {
        v.Field("id", id);
        v.Field("name", name);
        v.Field("price", price);
        v.Field("shirtColor", shirtColor);
        v.Field("pantsColor", pantsColor);
        v.Field("skinColor", skinColor);
        v.Field("attachments", attachments);
    }
};
