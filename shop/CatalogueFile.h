#pragma once
// Loading a shop catalogue file and the rules every catalogue follows, whatever it sells:
// - at least one item;
// - every id non-empty, of lower-case letters, digits and '-', and unique in its catalogue;
// - every name non-empty;
// - the first item costs 0 (it is the default everyone owns), and each next one costs more than the
//   one before: the price rises with the rank;
// - the item's own rules (Catalogue::CheckItem).
// Errors name the catalogue file and the item's JSON pointer; a catalogue with any error fails to load.
#include <memory>
#include <set>
#include <string>

#include "engine/content/AssetFile.h"
#include "engine/content/AssetLoaders.h"

namespace CatalogueFile {

bool IsItemId(const std::string& id);

template <class Catalogue>
void CheckRules(const Catalogue& catalogue, AssetFile& file) {
    if (catalogue.items.empty())
        file.Error("/items", "expected at least one item (the first is the default everyone owns)");
    std::set<std::string> seen;
    for (size_t i = 0; i < catalogue.items.size(); ++i) {
        const auto& item = catalogue.items[i];
        const std::string at = "/items/" + std::to_string(i);
        if (!IsItemId(item.id))
            file.Error(at + "/id", "expected an id of lower-case letters, digits and '-', got \"" + item.id + "\"");
        else if (!seen.insert(item.id).second)
            file.Error(at + "/id", "\"" + item.id + "\" is the id of an earlier item");
        if (item.name.empty())
            file.Error(at + "/name", "expected the name the shop shows");
        if (i == 0 && item.price != 0)
            file.Error(at + "/price", "expected 0: the first item is the default everyone owns");
        if (i > 0 && item.price <= catalogue.items[i - 1].price)
            file.Error(at + "/price", "expected more than the previous item's " +
                                          std::to_string(catalogue.items[i - 1].price) +
                                          " coins: prices rise with the rank");
        if (const auto [key, what] = Catalogue::CheckItem(item); !what.empty())
            file.Error(at + key, what);
    }
}

template <class Catalogue>
std::shared_ptr<Asset> Load(const std::string& reference, const std::string& pointer, AssetLoadContext& context) {
    const std::string suffix = Catalogue::kSuffix;
    if (reference.size() <= suffix.size() || !reference.ends_with(suffix)) {
        context.Error(pointer, "expected a \"*" + suffix + "\" file, got \"" + reference + "\"");
        return nullptr;
    }
    const auto json = context.ReadJson(reference, pointer);
    if (!json)
        return nullptr;
    auto catalogue = std::make_shared<Catalogue>();
    catalogue->path = reference;
    AssetFile file(reference, context);
    Catalogue::FileForm().Apply(file.Hooks());
    file.Read(*json, "", Catalogue::kOwner, *catalogue);
    if (!file.Failed())
        CheckRules(*catalogue, file);
    return file.Failed() ? nullptr : catalogue;
}

}  // namespace CatalogueFile
