// Purchases and equipping stored with the preferences: spending needs enough coins and changes the
// coins and the owned set together; equipping needs ownership; both survive a restart; a failed save
// changes nothing; damaged or unknown stored items fall back to the default with a warning.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ShopFixture.h"
#include "engine/core/Log.h"
#include "shop/ShopStore.h"

namespace {

using Result = ShopStore::Result;

// ShopStore is called without a handle to the engine or preferences, so what it sees changes with
// the fixture's Store and Restart calls.
class ShopStoreTest : public ShopFixture {};

// Each row starts from an emptied folder and passes the price to Buy directly, so no catalogue is
// involved.
TEST_F(ShopStoreTest, BuyingNeedsEnoughCoinsAndSpendsThemWithTheItemInOneSave) {
    struct Case {
        int coins;
        const char* id;
        int price;
        Result result;
        int coinsAfter;
        const char* ownedAfter;
    };
    const Case cases[] = {
        {300, "red", 100, Result::Bought, 200, "red"},
        {100, "red", 100, Result::Bought, 0, "red"},           // exactly enough
        {99, "red", 100, Result::NotEnoughCoins, 99, ""},      // one short
        {0, "blue", 250, Result::NotEnoughCoins, 0, ""},
        {500, "plain", 0, Result::AlreadyOwned, 500, ""},      // the default is everyone's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " with " + std::to_string(c.coins) + " coins");
        // The folder is emptied before the restart so that the new engine loads nothing; in the
        // other order it would already have read the previous row's coins and items.
        dataDir.Clear();
        Restart();
        Store("CoinsTemporary", c.coins);
        EXPECT_EQ(ShopStore::Buy(ShopKind::Saber, c.id, c.price, "plain"), c.result);
        Restart();  // what reached the disk
        EXPECT_EQ(ShopStore::Coins(), c.coinsAfter);
        // The raw key stays empty for "plain": the default counts as owned without being written
        // to the set.
        EXPECT_EQ(PlayerPrefs::GetString("OwnedSabers"), c.ownedAfter);
        // A purchase also equips the item, so 300 coins and "red" give "red", while a refused
        // purchase leaves nothing equipped.
        EXPECT_EQ(ShopStore::EquippedId(ShopKind::Saber), c.result == Result::Bought ? c.id : "");
    }
}

TEST_F(ShopStoreTest, EquippingNeedsTheItemAndARestartKeepsOwnedAndEquippedItems) {
    const SaberCatalogue sabers = Sabers();
    Store("CoinsTemporary", 400);
    ASSERT_EQ(ShopStore::Buy(ShopKind::Saber, "red", 100, "plain"), Result::Bought);
    ASSERT_EQ(ShopStore::Buy(ShopKind::Saber, "blue", 250, "plain"), Result::Bought);
    // Only 50 of the 400 coins are left here, less than the price of 100, so AlreadyOwned also
    // shows that ownership is decided before coins.
    EXPECT_EQ(ShopStore::Buy(ShopKind::Saber, "red", 100, "plain"), Result::AlreadyOwned);
    // Buying "blue" last left it equipped; switching to "red" makes the check after the restart
    // depend on Equip and not on a purchase.
    EXPECT_EQ(ShopStore::Equip(ShopKind::Saber, "red", "plain"), Result::Equipped);
    EXPECT_EQ(ShopStore::Equip(ShopKind::Outfit, "red", "classic"), Result::NotOwned);  // kinds are apart

    Restart();
    EXPECT_EQ(ShopStore::Coins(), 50);
    EXPECT_EQ(ShopStore::OwnedIds(ShopKind::Saber), (std::vector<std::string>{"red", "blue"}));
    EXPECT_EQ(ShopStore::EquippedItem(sabers, ShopKind::Saber, true).id, "red");
    EXPECT_EQ(ShopStore::Equip(ShopKind::Saber, "plain", "plain"), Result::Equipped);  // back to the default
    Restart();
    EXPECT_EQ(ShopStore::EquippedItem(sabers, ShopKind::Saber, true).id, "plain");
    // Going back to the default neither removes the bought items nor adds "plain" to them.
    EXPECT_EQ(ShopStore::OwnedIds(ShopKind::Saber).size(), 2u);
}

// There is no restart before the checks, so they read the running engine's values: a failed save
// must also undo the change in memory.
TEST_F(ShopStoreTest, AFailedSaveSpendsNothingAndOwnsNothing) {
    Store("CoinsTemporary", 300);
    // The data folder becomes a file: the next save cannot write.
    std::filesystem::remove_all(dataDir.path);
    std::ofstream(dataDir.path) << "not a folder";
    MemoryLogSink log;
    EXPECT_EQ(ShopStore::Buy(ShopKind::Saber, "red", 100, "plain"), Result::SaveFailed);
    EXPECT_EQ(ShopStore::Coins(), 300);
    EXPECT_TRUE(ShopStore::OwnedIds(ShopKind::Saber).empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("EquippedSaber"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create the data directory"));
    // The path becomes a folder again before TearDown destroys the engine.
    std::filesystem::remove(dataDir.path);
    std::filesystem::create_directories(dataDir.path);
}

TEST_F(ShopStoreTest, DamagedOrUnknownStoredItemsFallBackToTheDefaultWithAWarning) {
    const SaberCatalogue sabers = Sabers();
    struct Case {
        const char* what;
        // A PrefValue and not a string, so that one row can store the number 7.
        PrefValue owned;
        const char* equipped;
        const char* shown;
        const char* warning;
    };
    const Case cases[] = {
        {"an equipped look the content dropped", std::string("red,gone"), "gone", "plain", "no longer include"},
        {"an equipped look never bought", std::string("red"), "blue", "plain", "never bought"},
        {"an owned set that is not a text", 7, "red", "plain", "not a text of ids"},
        {"ids among garbage", std::string(",,Red!,red,,red"), "red", "red", "\"Red!\", which is not an id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dataDir.Clear();
        Restart();
        Store("OwnedSabers", c.owned);
        Store("EquippedSaber", std::string(c.equipped));
        // A new sink for each row keeps an earlier row's warning from satisfying this one.
        MemoryLogSink log;
        // Called for its warnings alone; the result is checked through the equipped item below.
        ShopStore::OwnedIds(ShopKind::Saber, true);
        // "gone" is owned but not in the catalogue, "blue" is in the catalogue but not owned, and
        // 7 yields no owned ids, so all three show "plain"; "red" survives the garbage around it.
        EXPECT_EQ(ShopStore::EquippedItem(sabers, ShopKind::Saber, true).id, c.shown);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    }
}

TEST_F(ShopStoreTest, AnOwnedItemTheContentDroppedStaysStoredThroughLaterPurchases) {
    const SaberCatalogue sabers = Sabers();
    Store("OwnedSabers", std::string("retired"));
    Store("CoinsTemporary", 100);
    MemoryLogSink log;
    ShopStore::ReportUnknownOwned(sabers, ShopKind::Saber);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"retired\", which the saber looks on sale no longer include"));
    ASSERT_EQ(ShopStore::Buy(ShopKind::Saber, "red", 100, "plain"), Result::Bought);
    Restart();
    // The raw text shows that Buy appends to the stored set and does not rebuild it from the ids
    // on sale.
    EXPECT_EQ(PlayerPrefs::GetString("OwnedSabers"), "retired,red");
}

}  // namespace
