/*
 * Finds saber looks by id, checks the rules that hold for a single look and describes the
 * catalogue's file form. The shared loader uses the form before reading and CheckItem afterwards,
 * once per item.
 */
#include "shop/SaberCatalogue.h"

#include "shop/ColorRange.h"

// The pointer leads into items and holds only while that vector is unchanged.
const SaberItem* SaberCatalogue::Find(std::string_view id) const {
    for (const SaberItem& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

std::pair<std::string, std::string> SaberCatalogue::CheckItem(const SaberItem& item) {
    const std::pair<const char*, const glm::vec4*> colors[] = {{"/bladeColor", &item.bladeColor},
                                                               {"/glowColor", &item.glowColor},
                                                               {"/trailColor", &item.trailColor},
                                                               {"/hiltColor", &item.hiltColor}};
    // Colours are checked in the order listed and the first bad one is returned, so an item with
    // two bad colours reports only one.
    for (const auto& [key, color] : colors) {
        if (!ColorRange::IsColor(*color))
            return {key, ColorRange::kExpected};
    }
    // The negated range also refuses NaN, for which each comparison is false. A width of 0 fails
    // and 2 passes.
    if (!(item.trailWidth > 0.0f && item.trailWidth <= 2.0f))
        return {"/trailWidth", "expected a width above 0 and at most 2 world units"};
    if (!(item.hiltLength >= 0.5f && item.hiltLength <= 2.0f))
        return {"/hiltLength", "expected 0.5 … 2 (times the standard hilt)"};
    return {};
}

const AssetFileForm& SaberCatalogue::FileForm() {
    static const AssetFileForm form{kSuffix,
                                    kOwner,
                                    [](FieldVisitor& v) {
                                        SaberCatalogue c;
                                        c.VisitFields(v);
                                    },
                                    {{kOwner, "items"},
                                     {"SaberCatalogue.items", "id"},
                                     {"SaberCatalogue.items", "name"},
                                     {"SaberCatalogue.items", "price"}},
                                    {}};
    return form;
}
