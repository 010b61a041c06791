#pragma once
// One tile of the shop's grid, made by the shop from its tile template for every item of a
// catalogue and named after the item ("saber-<id>", "outfit-<id>"), so that a scripted press can pick
// it. Its button's action "SelectItem" shows the item: previewed on the character, with its price.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "shop/ShopKind.h"

class Image;
class Shop;
class Text;

class ShopItemButton final : public Component {
public:
    Ref<Image> swatch;  // the saber's glow, or the outfit's shirt
    Ref<Image> accent;  // the hilt, or the trousers
    Ref<Image> frame;   // lit for the selected item, gold for the equipped one
    Ref<Text> nameText;
    Ref<Text> priceText;

    Ref<Shop> shop;  // set by the shop
    ShopKind kind = ShopKind::Saber;
    int index = 0;

    void SelectItem();
    void VisitFields(FieldVisitor& v) override;
};
