#pragma once
// The saber looks on sale, from "shop/catalogue.sabers.json" ({"items": [SaberItem, …]}). The first
// item is everyone's default and costs nothing; the prices rise with the rank. `validate` checks
// every *.sabers.json file with the rules of shop/CatalogueFile.h.
#include <string_view>
#include <vector>

#include "engine/content/AssetLoaders.h"
#include "engine/core/Asset.h"
#include "shop/SaberItem.h"

class SaberCatalogue final : public Asset {
public:
    static constexpr const char* kOwner = "SaberCatalogue";
    static constexpr const char* kSuffix = ".sabers.json";

    std::vector<SaberItem> items;

    void VisitFields(FieldVisitor& v) { v.Field("items", items); }
    // The item with that id, or nullptr.
    const SaberItem* Find(std::string_view id) const;
    // What is wrong with item i beyond the shared rules ("" when nothing), as (key, what).
    static std::pair<std::string, std::string> CheckItem(const SaberItem& item);
    static const AssetFileForm& FileForm();
};
