/*
 * Ties names to the shop's code, so that components and button actions can be looked up by text
 * and catalogues by their C++ type.
 */
#include "shop/ShopTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ButtonActions.h"
#include "shop/CatalogueFile.h"
#include "shop/OutfitLook.h"
#include "shop/SaberLook.h"
#include "shop/Shop.h"
#include "shop/ShopItemButton.h"
#include "shop/TouchBlocker.h"

void RegisterShopTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Shop>("Shop");
    registry.Register<ShopItemButton>("ShopItemButton");
    registry.Register<SaberLook>("SaberLook");
    registry.Register<OutfitLook>("OutfitLook");
    registry.Register<TouchBlocker>("TouchBlocker");
    // Each action pairs a name with a method of the component type given, so renaming a method is
    // harmless but changing the text breaks the buttons bound to it.
    ButtonActions::Register<Shop>("OpenShop", &Shop::OpenShop);
    ButtonActions::Register<Shop>("CloseShop", &Shop::CloseShop);
    ButtonActions::Register<Shop>("ShowSabers", &Shop::ShowSabers);
    ButtonActions::Register<Shop>("ShowOutfits", &Shop::ShowOutfits);
    ButtonActions::Register<Shop>("BuyOrEquip", &Shop::BuyOrEquip);
    ButtonActions::Register<ShopItemButton>("SelectItem", &ShopItemButton::SelectItem);
    // Each catalogue type is registered twice under the same typeid, once with its load function
    // and once with its file form; a new catalogue kind needs both.
    AssetLoaders::Register(typeid(SaberCatalogue), "saber catalogue", CatalogueFile::Load<SaberCatalogue>);
    AssetLoaders::RegisterFile(typeid(SaberCatalogue), SaberCatalogue::FileForm());
    AssetLoaders::Register(typeid(OutfitCatalogue), "outfit catalogue", CatalogueFile::Load<OutfitCatalogue>);
    AssetLoaders::RegisterFile(typeid(OutfitCatalogue), OutfitCatalogue::FileForm());
}
