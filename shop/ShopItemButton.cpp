/*
 * Exposes the tile's images and texts as named fields, and hands a press to the shop with the
 * tile's kind and index.
 */
#include "shop/ShopItemButton.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/Shop.h"

void ShopItemButton::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("swatch", swatch);
    v.Field("accent", accent);
    v.Field("frame", frame);
    v.Field("nameText", nameText);
    v.Field("priceText", priceText);
}

void ShopItemButton::SelectItem() {
    // An empty shop reference makes the press do nothing.
    if (Shop* s = shop.Get())
        s->Select(kind, index);
}
