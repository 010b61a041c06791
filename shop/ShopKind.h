#pragma once
// The two things the shop sells, and the stored preferences of each: the owned ids (a text of ids
// separated by commas; the catalogue's first item is owned without being stored) and the equipped id.
#include <string_view>

enum class ShopKind { Saber, Outfit };

struct ShopKeys {
    const char* owned;
    const char* equipped;
    const char* what;  // for messages: "saber look", "outfit"
};

constexpr ShopKeys KeysOf(ShopKind kind) {
    return kind == ShopKind::Saber ? ShopKeys{"OwnedSabers", "EquippedSaber", "saber look"}
                                   : ShopKeys{"OwnedOutfits", "EquippedOutfit", "outfit"};
}
