#pragma once
// The shop panel, opened from the main menu's shop button: a tab of saber looks and a tab of
// outfits, a tile for every item of the two catalogues, and one action button that buys the
// selected item (when the coin total covers its price) or equips it (when it is owned). Selecting an
// item previews it on the character behind the panel; closing the shop (its BACK button or Escape)
// puts the equipped looks back. The camera turns to the character while the shop is open
// (CameraManager::ShowPreview), so the looks tried on stand above the panel. While it is open the joystick is blocked and no key starts the play
// (it is a MenuOverlay); should the play start anyway (a scripted start), the shop closes itself.
//
// Button actions (bound in content, pressed by name in scripted runs): "OpenShop", "CloseShop",
// "ShowSabers", "ShowOutfits", "BuyOrEquip"; each tile's "SelectItem" (shop/ShopItemButton.h).
// A purchase is stored by ShopStore and the new coin total reaches the session (GameManager) and
// the menu, so that the total stored at the end of the play is the one left after shopping.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "flow/MenuOverlay.h"
#include "shop/OutfitCatalogue.h"
#include "shop/SaberCatalogue.h"
#include "shop/ShopKind.h"
#include "shop/ShopStore.h"

class EventManager;
class Graphic;
class GameStartedEvent;
class Image;
class OutfitLook;
class SaberLook;
class ShopItemButton;
class Text;

class Shop final : public MenuOverlay {
public:
    std::shared_ptr<SaberCatalogue> sabers;
    std::shared_ptr<OutfitCatalogue> outfits;
    Ref<SaberLook> saberLook;
    Ref<OutfitLook> outfitLook;
    Ref<GameObject> panel;                        // the shop's panel, hidden until opened
    std::vector<Ref<GameObject>> hiddenWhileOpen;  // e.g. the main menu's own panel
    // Switched off rather than hidden, for objects whose animators must run on (the start hint).
    std::vector<Ref<Graphic>> mutedWhileOpen;
    Ref<GameObject> tileTemplate;                 // a template with a Button and a ShopItemButton
    Ref<GameObject> saberGrid;                    // where the saber tiles go
    Ref<GameObject> outfitGrid;
    int columns = 4;
    glm::vec2 tileSize{230.0f, 300.0f};  // canvas units
    glm::vec2 tileGap{20.0f, 24.0f};
    Ref<Image> saberTab;
    Ref<Image> outfitTab;
    Ref<Text> coinText;
    Ref<Text> itemNameText;
    Ref<Text> actionText;
    Ref<Image> actionImage;
    Ref<Text> messageText;

    ShopKind shownKind = ShopKind::Saber;
    int selected = 0;

    bool IsOpen() const;
    void OpenShop();
    void CloseShop();
    void CloseOverlay() override { CloseShop(); }
    void ShowSabers();
    void ShowOutfits();
    void BuyOrEquip();
    void Select(ShopKind kind, int index);
    // The result of the last action button press.
    ShopStore::Result LastResult() const { return lastResult; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    struct ItemInfo {
        std::string id;
        std::string name;
        int price = 0;
        std::string defaultId;
    };
    int Count(ShopKind kind) const;
    ItemInfo Info(ShopKind kind, int index) const;
    std::string EquippedId(ShopKind kind) const;
    void BuildTiles(ShopKind kind);
    void Show(ShopKind kind);
    void Close(bool playStarted);
    void Preview(ShopKind kind, int index);
    void RestoreEquipped();
    void Refresh();
    void RefreshTile(ShopItemButton& tile);
    void RefreshAction();
    void TellCoins(int coins);
    void OnGameStarting(const GameStartedEvent& e);

    std::vector<Ref<ShopItemButton>> tiles;
    std::vector<bool> wasActive;
    std::vector<bool> wasEnabled;
    Ref<EventManager> listenedBus;
    ShopStore::Result lastResult = ShopStore::Result::Equipped;
};
