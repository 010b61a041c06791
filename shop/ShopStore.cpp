/*
 * Reads the shop's state from the preferences on each call and keeps no copy, so a change made
 * elsewhere shows at once. Buy and Equip share one path: check the conditions, record the old
 * values in an Undo, set the new ones, then let SaveOrUndo write them or put the old ones back.
 * The Undo must exist before the first value is set, or it would record the new values as old.
 */
#include "shop/ShopStore.h"

#include <algorithm>
#include <optional>

#include "engine/prefs/PlayerPrefs.h"
#include "shop/CatalogueFile.h"

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The test is <= so that a trailing comma still yields its last, empty piece: "a," has size 2,
    // gives "a", then start 2 gives an empty piece and start 3 ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string Join(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids)
        out += (out.empty() ? "" : ",") + id;
    return out;
}

// The values a change touches, kept to put back when the save fails.
class Undo {
public:
    explicit Undo(std::initializer_list<const char*> keys) {
        PlayerPrefs* prefs = PlayerPrefs::Get();
        for (const char* key : keys) {
            // Stays empty for a key that has no value, so that Restore removes the key instead of
            // leaving a made-up value behind.
            std::optional<PrefValue> old;
            if (prefs) {
                if (const auto it = prefs->Values().find(key); it != prefs->Values().end())
                    old = it->second;
            }
            saved.emplace_back(key, std::move(old));
        }
    }
    void Restore() {
        PlayerPrefs* prefs = PlayerPrefs::Get();
        if (!prefs)
            return;
        for (const auto& [key, value] : saved) {
            if (value)
                prefs->Set(key, *value);
            else
                prefs->Remove(key);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<PrefValue>>> saved;
};

bool StoredAsOtherType(const char* key) {
    const PlayerPrefs* prefs = PlayerPrefs::Get();
    if (!prefs)
        return false;
    const auto it = prefs->Values().find(key);
    // A missing key is not another type; it simply reads as nothing stored.
    return it != prefs->Values().end() && !std::holds_alternative<std::string>(it->second);
}

// A purchase must know that it is on disk before it counts: written on the spot, not queued.
bool SaveOrUndo(Undo& undo) {
    if (PlayerPrefs::SaveNow())
        return true;
    undo.Restore();
    return false;
}

}  // namespace

int ShopStore::Coins() {
    return PlayerPrefs::GetInt(kCoinsKey, 0);
}

std::vector<std::string> ShopStore::OwnedIds(ShopKind kind, bool warn) {
    const char* key = KeysOf(kind).owned;
    std::vector<std::string> ids;
    if (StoredAsOtherType(key)) {
        if (warn)
            Log::Warning(std::string("stored \"") + key + "\" is not a text of ids; read as nothing bought");
        return ids;
    }
    for (std::string& id : Split(PlayerPrefs::GetString(key, ""))) {
        // Doubled or trailing commas leave empty pieces, as in "a,,b"; they are skipped without a
        // warning.
        if (id.empty())
            continue;
        if (!CatalogueFile::IsItemId(id)) {
            if (warn)
                Log::Warning(std::string("stored \"") + key + "\" holds \"" + id + "\", which is not an id; ignored");
            continue;
        }
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(std::move(id));
    }
    return ids;
}

bool ShopStore::IsOwned(ShopKind kind, std::string_view id, std::string_view defaultId) {
    if (id == defaultId)
        return true;
    const std::vector<std::string> ids = OwnedIds(kind);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string ShopStore::EquippedId(ShopKind kind) {
    return PlayerPrefs::GetString(KeysOf(kind).equipped, "");
}

ShopStore::Result ShopStore::Buy(ShopKind kind, std::string_view id, int price, std::string_view defaultId) {
    if (IsOwned(kind, id, defaultId))
        return Result::AlreadyOwned;
    const int coins = Coins();
    // A price equal to the total is accepted and leaves 0. A negative price is refused, since
    // subtracting it would add coins.
    if (price < 0 || coins < price)
        return Result::NotEnoughCoins;
    const ShopKeys keys = KeysOf(kind);
    Undo undo({kCoinsKey, keys.owned, keys.equipped});
    // The list is written back from what OwnedIds accepts, so a purchase also drops repeats and
    // malformed ids from the stored text. With "a,,a" stored, buying b stores "a,b".
    std::vector<std::string> ids = OwnedIds(kind);
    ids.emplace_back(id);
    PlayerPrefs::SetInt(kCoinsKey, coins - price);
    PlayerPrefs::SetString(keys.owned, Join(ids));
    PlayerPrefs::SetString(keys.equipped, id);
    return SaveOrUndo(undo) ? Result::Bought : Result::SaveFailed;
}

ShopStore::Result ShopStore::Equip(ShopKind kind, std::string_view id, std::string_view defaultId) {
    // The default item passes this check without being stored as owned, so a player can always go
    // back to it.
    if (!IsOwned(kind, id, defaultId))
        return Result::NotOwned;
    const char* key = KeysOf(kind).equipped;
    Undo undo({key});
    PlayerPrefs::SetString(key, id);
    return SaveOrUndo(undo) ? Result::Equipped : Result::SaveFailed;
}
