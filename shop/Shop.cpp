/*
 * Runs the shop overlay: a tab of tiles for each kind of item, a live preview on the character and
 * one button that buys or equips. Awake builds the tiles once; opening hides the listed objects,
 * and closing brings back those that were showing. Selecting a tile only previews it, and
 * ShopStore decides and keeps what is owned, equipped and spent. shownKind and selected say what
 * the button acts on, and Refresh redraws the texts and tiles from them and the store, so it
 * follows each change.
 */
#include "shop/Shop.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/MainMenuScript.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameStartedEvent.h"
#include "player/CameraManager.h"
#include "shop/OutfitLook.h"
#include "shop/SaberLook.h"
#include "shop/ShopItemButton.h"

namespace {
const glm::vec4 kChosenTab{1.0f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kOtherTab{0.16f, 0.13f, 0.3f, 0.85f};
const glm::vec4 kBuy{0.3f, 0.8f, 0.45f, 1.0f};
const glm::vec4 kCannotBuy{0.45f, 0.42f, 0.55f, 1.0f};
const glm::vec4 kEquip{0.35f, 0.6f, 1.0f, 1.0f};
const glm::vec4 kEquipped{0.45f, 0.42f, 0.55f, 1.0f};
const glm::vec4 kFrameSelected{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kFrameEquipped{1.0f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kFrameNone{0.0f, 0.0f, 0.0f, 0.0f};

// A label that is not set in the scene is skipped, so callers need no check of their own.
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text)
        text->text = value;
}
const char* Prefix(ShopKind kind) {
    return kind == ShopKind::Saber ? "saber-" : "outfit-";
}
}  // namespace

void Shop::VisitFields(FieldVisitor& v) {
    MenuOverlay::VisitFields(v);
    v.Field("sabers", sabers);
    v.Field("outfits", outfits);
    v.Field("saberLook", saberLook);
    v.Field("outfitLook", outfitLook);
    v.Field("panel", panel);
    v.Field("hiddenWhileOpen", hiddenWhileOpen);
    v.Field("mutedWhileOpen", mutedWhileOpen);
    v.Field("tileTemplate", tileTemplate);
    v.Field("saberGrid", saberGrid);
    v.Field("outfitGrid", outfitGrid);
    v.Field("columns", columns);
    v.Field("tileSize", tileSize);
    v.Field("tileGap", tileGap);
    v.Field("saberTab", saberTab);
    v.Field("outfitTab", outfitTab);
    v.Field("coinText", coinText);
    v.Field("itemNameText", itemNameText);
    v.Field("actionText", actionText);
    v.Field("actionImage", actionImage);
    v.Field("messageText", messageText);
}

void Shop::Awake() {
    // The panel's active state is what IsOpen reads, so hiding it here makes the shop start
    // closed.
    if (panel)
        panel->SetActive(false);
    if (sabers)
        ShopStore::ReportUnknownOwned(*sabers, ShopKind::Saber);
    if (outfits)
        ShopStore::ReportUnknownOwned(*outfits, ShopKind::Outfit);
    BuildTiles(ShopKind::Saber);
    BuildTiles(ShopKind::Outfit);
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(this, &Shop::OnGameStarting));
        // Remembered so that OnDestroy unsubscribes from this very bus, whatever Instance returns
        // by then.
        listenedBus = bus;
    }
}

void Shop::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &Shop::OnGameStarting));
}

// A missing catalogue counts as 0 items. The other methods rely on this count before they call
// Info or Preview, which index the catalogue unchecked.
int Shop::Count(ShopKind kind) const {
    if (kind == ShopKind::Saber)
        return sabers ? static_cast<int>(sabers->items.size()) : 0;
    return outfits ? static_cast<int>(outfits->items.size()) : 0;
}

// Needs an index within 0 … Count(kind) - 1. The first item's id goes along as defaultId because
// ShopStore is asked about ownership with it.
Shop::ItemInfo Shop::Info(ShopKind kind, int index) const {
    // A generic lambda, since the two catalogues hold different item types that share these
    // fields.
    const auto info = [](const auto& items, size_t i) {
        return ItemInfo{items[i].id, items[i].name, items[i].price, items.front().id};
    };
    const auto i = static_cast<size_t>(index);
    return kind == ShopKind::Saber ? info(sabers->items, i) : info(outfits->items, i);
}

// Gives "" without a usable catalogue, which matches no valid item id. The store is asked not to
// warn, because this runs for each tile on every refresh.
std::string Shop::EquippedId(ShopKind kind) const {
    if (kind == ShopKind::Saber)
        return sabers && !sabers->items.empty() ? ShopStore::EquippedItem(*sabers, kind, false).id : "";
    return outfits && !outfits->items.empty() ? ShopStore::EquippedItem(*outfits, kind, false).id : "";
}

void Shop::BuildTiles(ShopKind kind) {
    GameObject* grid = (kind == ShopKind::Saber ? saberGrid : outfitGrid).Get();
    const GameObject* original = tileTemplate.Get();
    if (!grid || !original)
        return;
    const int n = Count(kind);
    // At least one column, as the column count divides below.
    const int cols = std::max(1, columns);
    for (int i = 0; i < n; ++i) {
        GameObject& copy = Engine::Instance().Instantiate(*original, &grid->transform());
        copy.SetName(Prefix(kind) + Info(kind, i).id);
        auto* tile = copy.GetComponent<ShopItemButton>();
        if (!tile)
            continue;
        tile->shop = this;
        tile->kind = kind;
        tile->index = i;
        if (auto* rect = copy.GetComponent<RectTransform>()) {
            const int row = i / cols, col = i % cols;
            // The last row may be shorter, and each row is centred on its own count. With 5 items
            // in 3 columns and a tile plus gap of 110, the first row sits at x = -110, 0, 110; the
            // second holds min(3, 5 - 3) = 2 tiles, at -55 and 55.
            const int inRow = std::min(cols, n - row * cols);
            rect->sizeDelta = tileSize;
            rect->anchoredPosition = {(static_cast<float>(col) - static_cast<float>(inRow - 1) / 2.0f) *
                                          (tileSize.x + tileGap.x),
                                      static_cast<float>(row) * (tileSize.y + tileGap.y)};
        }
        const auto paint = [&](const glm::vec4& main, const glm::vec4& second) {
            if (tile->swatch)
                tile->swatch->color = main;
            if (tile->accent)
                tile->accent->color = second;
        };
        // The glow's alpha is its opacity on the saber; the swatch is painted opaque instead.
        if (kind == ShopKind::Saber)
            paint(glm::vec4(glm::vec3(sabers->items[i].glowColor), 1.0f), sabers->items[i].hiltColor);
        else
            paint(outfits->items[i].shirtColor, outfits->items[i].pantsColor);
        SetText(tile->nameText, Info(kind, i).name);
        tiles.emplace_back(tile);
    }
}

bool Shop::IsOpen() const {
    return panel && panel->ActiveSelf();
}

void Shop::OpenShop() {
    // Opening twice would record the objects as already hidden, and closing would then leave them
    // hidden.
    if (IsOpen() || !panel)
        return;
    wasActive.clear();
    for (const auto& o : hiddenWhileOpen) {
        // An entry is added even for a dead reference, so that index i means the same object here
        // and in hiddenWhileOpen when Close reads both.
        wasActive.push_back(o && o->ActiveSelf());
        if (o)
            o->SetActive(false);
    }
    wasEnabled.clear();
    for (const auto& g : mutedWhileOpen) {
        // Same pairing by index as above, but these graphics are only disabled; their objects stay
        // active.
        wasEnabled.push_back(g && g->Enabled());
        if (g)
            g->SetEnabled(false);
    }
    if (CameraManager* camera = CameraManager::Instance.Get())
        camera->ShowPreview(true);
    panel->SetActive(true);
    SetText(messageText, "");
    Show(ShopKind::Saber);
    Opened();
}

void Shop::CloseShop() {
    Close(false);
}

// When the play starts under the shop (a key moved the character), the menu has already hidden its
// panel for good: everything else the shop hid comes back, the menu's panel stays hidden.
void Shop::Close(bool playStarted) {
    // Also covers a game that starts with the shop closed: OnGameStarting calls this regardless,
    // and there is nothing to bring back.
    if (!IsOpen())
        return;
    panel->SetActive(false);
    const MainMenuScript* menu = MainMenuScript::Instance.Get();
    for (size_t i = 0; i < hiddenWhileOpen.size() && i < wasActive.size(); ++i) {
        GameObject* o = hiddenWhileOpen[i].Get();
        // What was already hidden before the shop opened stays hidden.
        if (!o || !wasActive[i] || (playStarted && menu && o == menu->mainMenuPanel.Get()))
            continue;
        o->SetActive(true);
    }
    for (size_t i = 0; i < mutedWhileOpen.size() && i < wasEnabled.size(); ++i) {
        if (Graphic* g = mutedWhileOpen[i].Get(); g && wasEnabled[i])
            g->SetEnabled(true);
    }
    if (CameraManager* camera = CameraManager::Instance.Get())
        camera->ShowPreview(false);
    // Takes off a look that was only being previewed, so the player leaves with the equipped one.
    RestoreEquipped();
    Closed();
}

void Shop::ShowSabers() {
    Show(ShopKind::Saber);
}

void Shop::ShowOutfits() {
    Show(ShopKind::Outfit);
}

// Opens a tab on its equipped item.
void Shop::Show(ShopKind kind) {
    shownKind = kind;
    if (saberGrid)
        saberGrid->SetActive(kind == ShopKind::Saber);
    if (outfitGrid)
        outfitGrid->SetActive(kind == ShopKind::Outfit);
    if (saberTab)
        saberTab->color = kind == ShopKind::Saber ? kChosenTab : kOtherTab;
    if (outfitTab)
        outfitTab->color = kind == ShopKind::Outfit ? kChosenTab : kOtherTab;
    // Drops a preview left from the other tab, so that both looks show what is equipped.
    RestoreEquipped();
    const std::string equipped = EquippedId(kind);
    // The first item is the fallback when no id matches, and also for an empty tab, where selected
    // = 0 is not a valid index; users of it check Count first.
    selected = 0;
    for (int i = 0; i < Count(kind); ++i) {
        if (Info(kind, i).id == equipped)
            selected = i;
    }
    Refresh();
}

void Shop::Select(ShopKind kind, int index) {
    if (index < 0 || index >= Count(kind))
        return;
    // Must come before selected is set, since Show puts the selection on the equipped item and
    // undoes previews.
    if (kind != shownKind)
        Show(kind);
    selected = index;
    SetText(messageText, "");
    Preview(kind, index);
    Refresh();
}

// The index must be valid for that kind: Select and BuyOrEquip check it first. Nothing is stored,
// so RestoreEquipped can undo it.
void Shop::Preview(ShopKind kind, int index) {
    const auto i = static_cast<size_t>(index);
    if (kind == ShopKind::Saber && saberLook)
        saberLook->Apply(sabers->items[i]);
    if (kind == ShopKind::Outfit && outfitLook)
        outfitLook->Apply(outfits->items[i]);
}

void Shop::RestoreEquipped() {
    if (saberLook)
        saberLook->ApplyEquipped(false);
    if (outfitLook)
        outfitLook->ApplyEquipped(false);
}

void Shop::BuyOrEquip() {
    // Covers an empty tab, where there is nothing to buy.
    if (selected < 0 || selected >= Count(shownKind))
        return;
    const ItemInfo item = Info(shownKind, selected);
    // One button serves both actions, and ownership picks between them.
    if (ShopStore::IsOwned(shownKind, item.id, item.defaultId)) {
        lastResult = ShopStore::Equip(shownKind, item.id, item.defaultId);
    } else {
        lastResult = ShopStore::Buy(shownKind, item.id, item.price, item.defaultId);
    }
    switch (lastResult) {
        case ShopStore::Result::Bought:
            SetText(messageText, item.name + " is yours!");
            // The store's total is read after the purchase, so the session and the menu get the
            // reduced amount.
            TellCoins(ShopStore::Coins());
            Audio::Play(Sounds::kCoinPickUp);
            break;
        case ShopStore::Result::Equipped:
            SetText(messageText, item.name + " equipped");
            break;
        case ShopStore::Result::NotEnoughCoins:
            // A price of 120 with 75 coins in the store asks for 45 more.
            SetText(messageText, "You need " + std::to_string(item.price - ShopStore::Coins()) + " more coins");
            break;
        case ShopStore::Result::SaveFailed:
            SetText(messageText, "Could not save: nothing was spent");
            break;
        // The ownership test above chose the call, so these two answers get no message of their
        // own.
        case ShopStore::Result::AlreadyOwned:
        case ShopStore::Result::NotOwned:
            break;
    }
    // The selected item stays on the character whatever the result, even when it could not be
    // bought.
    Preview(shownKind, selected);
    Refresh();
}

// The session keeps the total it read at the scene's creation and stores it at the end of the play;
// it must carry on from what the shop left.
void Shop::TellCoins(int coins) {
    if (GameManager* session = GameManager::Instance.Get()) {
        // Both the number and its label are set, as the label is a separate text that would go on
        // showing the old total.
        session->coins = coins;
        if (session->coinsText)
            session->coinsText->text = std::to_string(coins);
    }
    if (MainMenuScript* menu = MainMenuScript::Instance.Get()) {
        menu->coins = coins;
        if (menu->coinText)
            menu->coinText->text = std::to_string(coins);
    }
}

void Shop::Refresh() {
    SetText(coinText, std::to_string(ShopStore::Coins()));
    // Only the open tab's tiles are redrawn. The other tab's are brought up to date when Show
    // opens it.
    for (const auto& t : tiles) {
        if (ShopItemButton* tile = t.Get(); tile && tile->kind == shownKind)
            RefreshTile(*tile);
    }
    // Info would read past the end of an empty catalogue.
    if (Count(shownKind) > 0)
        SetText(itemNameText, Info(shownKind, selected).name);
    RefreshAction();
}

// Call it only for tiles of the shown tab: selected is an index into that tab, and a tile of the
// other kind with the same index would be framed as well.
void Shop::RefreshTile(ShopItemButton& tile) {
    const ItemInfo item = Info(tile.kind, tile.index);
    const bool equipped = EquippedId(tile.kind) == item.id;
    const bool owned = ShopStore::IsOwned(tile.kind, item.id, item.defaultId);
    // Equipped is tested before owned, because an equipped item would otherwise read "OWNED".
    SetText(tile.priceText, equipped ? "EQUIPPED" : owned ? "OWNED" : std::to_string(item.price));
    // The selection's frame wins over the equipped one when both fall on the same tile.
    if (tile.frame)
        tile.frame->color = tile.index == selected ? kFrameSelected : equipped ? kFrameEquipped : kFrameNone;
}

void Shop::RefreshAction() {
    // An empty tab leaves the button's text and colour as they were.
    if (Count(shownKind) == 0)
        return;
    const ItemInfo item = Info(shownKind, selected);
    const bool owned = ShopStore::IsOwned(shownKind, item.id, item.defaultId);
    const bool equipped = EquippedId(shownKind) == item.id;
    // Affects the colour only: an item that costs too much still shows its price and can be
    // pressed, and BuyOrEquip then says how many coins are lacking.
    const bool affordable = ShopStore::Coins() >= item.price;
    SetText(actionText, equipped ? "EQUIPPED" : owned ? "EQUIP" : "BUY  " + std::to_string(item.price));
    if (actionImage)
        actionImage->color = equipped ? kEquipped : owned ? kEquip : affordable ? kBuy : kCannotBuy;
}

// Passing true keeps the main menu's panel hidden while the rest of what the shop hid returns.
void Shop::OnGameStarting(const GameStartedEvent&) {
    Close(true);
}
