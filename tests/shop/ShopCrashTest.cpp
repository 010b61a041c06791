// A purchase killed at any moment (kill -9, hundreds of times) leaves the stored coins and the owned
// items consistent: every coin missing from the starting total is the price of an item owned, and
// the file always reads back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "TestFolder.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shop/CatalogueFile.h"
#include "shop/ShopStore.h"

namespace {

constexpr int kItems = 30;
constexpr int kStartCoins = 100000;

std::string ItemId(int i) {
    return "item-" + std::to_string(i);
}
int PriceOf(int i) {
    return 10 * (i + 1);
}

// The child: buys every item not yet owned, one save each, as fast as it can.
[[noreturn]] void BuyEverything(const std::string& dataDir) {
    {
        Engine engine;
        engine.AddSystem(std::make_unique<PlayerPrefs>(dataDir));
        for (int i = 0; i < kItems; ++i)
            ShopStore::Buy(ShopKind::Saber, ItemId(i), PriceOf(i), "default");
    }
    ::_exit(0);
}

// Coins plus the prices of the owned items, from the file on disk.
int StoredWorth(const std::filesystem::path& file, int& owned) {
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in);  // throws on a torn file
    int worth = doc.at("CoinsTemporary").get<int>();
    owned = 0;
    std::string text = doc.value("OwnedSabers", "");
    for (int i = 0; i < kItems; ++i) {
        const std::string id = ItemId(i);
        const std::string padded = "," + text + ",";
        if (padded.find("," + id + ",") != std::string::npos) {
            worth += PriceOf(i);
            ++owned;
        }
    }
    return worth;
}

TEST(ShopCrashTest, KilledPurchasesNeverLoseCoinsWithoutTheItemOrGiveTheItemWithoutTheCoins) {
    TestFolder dir("boomblade-shop-crash");
    const std::filesystem::path file = dir.path / "prefs.json";
    const auto reset = [&] { std::ofstream(file) << nlohmann::json{{"CoinsTemporary", kStartCoins}}.dump(); };
    reset();
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delayMicros(0, 15000);
    int killedMidway = 0;
    for (int run = 0; run < 300; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            BuyEverything(dir.String());
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int owned = 0;
        int worth = 0;
        ASSERT_NO_THROW(worth = StoredWorth(file, owned)) << "run " << run;
        ASSERT_EQ(worth, kStartCoins) << "run " << run << ", " << owned << " items owned";
        if (owned > 0 && owned < kItems)
            ++killedMidway;
        if (owned == kItems)
            reset();
    }
    // Leftover temporary files from killed saves are the only litter allowed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos);
    // The kills must have landed among the purchases, not only before or after them.
    EXPECT_GT(killedMidway, 30);
}

}  // namespace
