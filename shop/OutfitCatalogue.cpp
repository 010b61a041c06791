/*
 * Finds outfits by id, checks the rules that hold for a single outfit and describes the
 * catalogue's file form. CatalogueFile::Load applies the form's hooks before reading the JSON, and
 * runs CheckItem on the items only if the reading reported no error. CheckItem stops at the first
 * problem it meets.
 */
#include "shop/OutfitCatalogue.h"

#include <array>

#include "shop/ColorRange.h"

namespace {
// CheckItem's message spells these names out again, so a change here must be made there too.
constexpr std::array<std::string_view, 9> kLimbs = {"Hips", "Torso", "Head", "ArmL", "ArmR",
                                                    "HandL", "HandR", "LegL", "LegR"};
}

// The pointer leads into items, so it holds only while that vector is unchanged. Loaded catalogues
// have unique ids, so the first match is the only one.
const OutfitItem* OutfitCatalogue::Find(std::string_view id) const {
    for (const OutfitItem& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

bool OutfitCatalogue::IsLimb(std::string_view name) {
    for (std::string_view limb : kLimbs) {
        if (limb == name)
            return true;
    }
    return false;
}

// The returned key is relative to the item: a bad limb on the second attachment gives
// "/attachments/1/limb", and for item 3 CheckRules reports it under "/items/3/attachments/1/limb".
// An empty second string means the item passed.
std::pair<std::string, std::string> OutfitCatalogue::CheckItem(const OutfitItem& item) {
    const std::pair<const char*, const glm::vec4*> colors[] = {
        {"/shirtColor", &item.shirtColor}, {"/pantsColor", &item.pantsColor}, {"/skinColor", &item.skinColor}};
    for (const auto& [key, color] : colors) {
        if (!ColorRange::IsColor(*color))
            return {key, ColorRange::kExpected};
    }
    for (size_t i = 0; i < item.attachments.size(); ++i) {
        const OutfitAttachment& a = item.attachments[i];
        const std::string at = "/attachments/" + std::to_string(i);
        if (!IsLimb(a.limb))
            return {at + "/limb", "expected one of Hips, Torso, Head, ArmL, ArmR, HandL, HandR, LegL, LegR, got \"" +
                                      a.limb + "\""};
        if (!ColorRange::IsColor(a.color))
            return {at + "/color", ColorRange::kExpected};
        if (a.scale.x <= 0.0f || a.scale.y <= 0.0f || a.scale.z <= 0.0f)
            return {at + "/scale", "expected a size above 0 on every axis"};
    }
    return {};
}

const AssetFileForm& OutfitCatalogue::FileForm() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const AssetFileForm form{kSuffix,
                                    kOwner,
                                    [](FieldVisitor& v) {
                                        OutfitCatalogue c;
                                        c.VisitFields(v);
                                    },
                                    {{kOwner, "items"},
                                     {"OutfitCatalogue.items", "id"},
                                     {"OutfitCatalogue.items", "name"},
                                     {"OutfitCatalogue.items", "price"},
                                     {"OutfitCatalogue.items.attachments", "mesh"}},
                                    {}};
    return form;
}
