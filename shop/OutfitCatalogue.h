#pragma once
// The outfits on sale, from "shop/catalogue.outfits.json" ({"items": [OutfitItem, …]}), under the
// same rules as the saber catalogue: the first item is the free default, prices rise with the rank.
#include <string_view>
#include <vector>

#include "engine/content/AssetLoaders.h"
#include "engine/core/Asset.h"
#include "shop/OutfitItem.h"

class OutfitCatalogue final : public Asset {
public:
    static constexpr const char* kOwner = "OutfitCatalogue";
    static constexpr const char* kSuffix = ".outfits.json";

    std::vector<OutfitItem> items;

    void VisitFields(FieldVisitor& v) { v.Field("items", items); }
    const OutfitItem* Find(std::string_view id) const;
    static std::pair<std::string, std::string> CheckItem(const OutfitItem& item);
    static const AssetFileForm& FileForm();
    // The rig's limbs an attachment may hang on.
    static bool IsLimb(std::string_view name);
};
