#pragma once
// The shop's stored state, kept with the preferences (engine/prefs): the coin total
// ("CoinsTemporary", the session's own key), the owned ids and the equipped id of each kind
// (shop/ShopKind.h). A purchase changes the coin total and the owned set in memory and then saves
// the preferences once: the file is replaced atomically, so a crash at any moment leaves either the
// coins with the item missing or the coins spent with the item owned, never one without the other.
// A save that fails puts the values back as they were and the purchase does not happen.
//
// Reading forgives damage: an owned id that is not an id is dropped with a warning; an owned id the
// catalogue no longer has is kept (the content may bring it back) but not offered; an equipped id the
// catalogue does not have, or that was never bought, falls back to the default with a warning.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "shop/ShopKind.h"

class ShopStore {
public:
    static constexpr const char* kCoinsKey = "CoinsTemporary";

    enum class Result { Bought, Equipped, AlreadyOwned, NotOwned, NotEnoughCoins, SaveFailed };

    static int Coins();
    // The stored owned ids that are ids, in stored order, without repeats.
    static std::vector<std::string> OwnedIds(ShopKind kind, bool warn = false);
    // defaultId is always owned.
    static bool IsOwned(ShopKind kind, std::string_view id, std::string_view defaultId);
    // The stored equipped id, "" when none.
    static std::string EquippedId(ShopKind kind);

    // Spends price coins on id and equips it; NotEnoughCoins, AlreadyOwned or SaveFailed change nothing.
    static Result Buy(ShopKind kind, std::string_view id, int price, std::string_view defaultId);
    // Equips an owned id; NotOwned or SaveFailed change nothing.
    static Result Equip(ShopKind kind, std::string_view id, std::string_view defaultId);

    // The item to show for the stored choice: the equipped one when the catalogue has it and it is
    // owned, else the catalogue's first (with a warning when warn is set).
    template <class Catalogue>
    static const auto& EquippedItem(const Catalogue& catalogue, ShopKind kind, bool warn) {
        const auto& fallback = catalogue.items.front();
        const std::string id = EquippedId(kind);
        if (id.empty() || id == fallback.id)
            return fallback;
        const auto* item = catalogue.Find(id);
        if (item && IsOwned(kind, id, fallback.id))
            return *item;
        if (warn)
            Log::Warning(std::string("stored \"") + KeysOf(kind).equipped + "\" is \"" + id + "\", " +
                         (item ? "which was never bought" : "which the " + std::string(KeysOf(kind).what) +
                                                                "s on sale no longer include") +
                         "; using \"" + fallback.id + "\"");
        return fallback;
    }
    // Warns of stored owned ids that the catalogue does not have (they stay stored).
    template <class Catalogue>
    static void ReportUnknownOwned(const Catalogue& catalogue, ShopKind kind) {
        for (const std::string& id : OwnedIds(kind, true)) {
            if (!catalogue.Find(id))
                Log::Warning(std::string("stored \"") + KeysOf(kind).owned + "\" holds \"" + id + "\", which the " +
                             KeysOf(kind).what + "s on sale no longer include; it stays stored");
        }
    }
};
