// Shopping in the game's own scene through the headless runner, pressing the shop's buttons by name
// as a player would tap them: buying with enough and with too few coins, equipping, a restart that
// shows the stored looks, coins spent before a play that stay spent after it, and stored items the
// content no longer has.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "scenario/ScenarioRun.h"

namespace {

using nlohmann::json;

struct ShopRun {
    scenario::HeadlessResult result;
    std::vector<json> trace;
    json prefs;

    // The first traced value of a look component's lookId on a watched object.
    std::string LookOf(const std::string& object, const std::string& component) const {
        for (const json& line : trace) {
            if (line.value("event", "") == "watch" && line.value("name", "") == object)
                return line["components"][component].value("lookId", "");
        }
        return "";
    }
    // The last traced active flag of a watched object.
    bool LastActive(const std::string& object) const {
        bool active = false;
        for (const json& line : trace) {
            if (line.value("event", "") == "watch" && line.value("name", "") == object)
                active = line.value("active", false);
        }
        return active;
    }
    // The last traced look (colour and scale) of a watched menu circle.
    json LastLookOf(const std::string& object) const {
        json look;
        for (const json& line : trace) {
            if (line.value("event", "") == "watch" && line.value("name", "") == object)
                look = {line["components"]["Image"]["color"], line.value("scale", json())};
        }
        return look;
    }
    bool Warned(const std::string& fragment) const {
        for (const json& line : trace) {
            if (line.value("event", "") == "log" && line.value("level", "") == "warning" &&
                line.value("text", "").find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }
};

class ShopRunTest : public ::testing::Test {
protected:
    void StorePrefs(const json& values) { std::ofstream(dir / "data" / "prefs.json") << values.dump(); }

    // presses: (time, button object name); then optional axes events appended by the caller.
    ShopRun Play(double seconds, json events) {
        std::ofstream(dir / "input.json") << json{{"events", std::move(events)}}.dump();
        HeadlessOptions o;
        o.seconds = seconds;
        o.frames = static_cast<uint64_t>(seconds * 60.0 + 0.5);
        o.dataDir = (dir / "data").string();
        o.inputFile = (dir / "input.json").string();
        o.traceFile = (dir / "trace.jsonl").string();
        o.watch = {"Saber", "Character", "ShopPanel", "MainMenu", "CoinsBar", "Circle0", "Circle1"};
        ShopRun r;
        r.result = scenario::RunHeadless(o);
        std::ifstream trace(o.traceFile);
        for (std::string line; std::getline(trace, line);)
            r.trace.push_back(json::parse(line));
        std::ifstream prefs(dir / "data" / "prefs.json");
        r.prefs = json::parse(prefs, nullptr, false);
        return r;
    }
    static json Presses(std::initializer_list<const char*> names) {
        json events = json::array();
        double t = 0.1;
        for (const char* name : names) {
            events.push_back({{"t", t}, {"press", name}});
            t += 0.1;
        }
        return events;
    }

    scenario::RunFolder folder{"boom-shop"};
    const std::filesystem::path& dir = folder.path;
};

TEST_F(ShopRunTest, ScriptedPressesBuyWhatTheCoinsCoverEquipAndARestartShowsTheStoredLooks) {
    StorePrefs({{"LevelTemporary", 1}, {"CoinsTemporary", 250}});
    ShopRun first = Play(1.5, Presses({"ShopButton", "saber-ember", "ShopAction",     // 100: bought
                                   "saber-violet", "ShopAction",                  // 350: too few left
                                   "OutfitsTab", "outfit-sporty", "ShopAction",   // 150: bought
                                   "ShopClose"}));
    ASSERT_EQ(first.result.code, 0) << first.result.err;
    EXPECT_EQ(first.result.summary["coins"], 0);
    EXPECT_EQ(first.prefs["CoinsTemporary"], 0);
    EXPECT_EQ(first.prefs["OwnedSabers"], "ember");
    EXPECT_EQ(first.prefs["EquippedSaber"], "ember");
    EXPECT_EQ(first.prefs["OwnedOutfits"], "sporty");
    EXPECT_EQ(first.prefs["EquippedOutfit"], "sporty");

    ShopRun second = Play(1.0, Presses({"ShopButton", "saber-cyan", "ShopAction", "ShopClose"}));
    ASSERT_EQ(second.result.code, 0) << second.result.err;
    EXPECT_EQ(second.LookOf("Saber", "SaberLook"), "ember");
    EXPECT_EQ(second.LookOf("Character", "OutfitLook"), "sporty");
    EXPECT_EQ(second.prefs["EquippedSaber"], "cyan");  // the default, owned by everyone
    EXPECT_EQ(second.prefs["OwnedSabers"], "ember");
    EXPECT_EQ(second.prefs["CoinsTemporary"], 0);
}

TEST_F(ShopRunTest, CoinsSpentBeforeAPlayStaySpentWhenThePlayStoresItsTotal) {
    StorePrefs({{"LevelTemporary", 1}, {"CoinsTemporary", 250}});
    json events = Presses({"ShopButton", "saber-ember", "ShopAction", "ShopClose"});
    events.push_back({{"t", 1.0}, {"axes", {0, 1}}});  // run through level 1 with the saber held out
    events.push_back({{"t", 14.0}, {"axes", {0, 0}}});
    const ShopRun run = Play(16.0, events);
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    ASSERT_NE(run.result.summary["result"], "none");
    EXPECT_EQ(run.prefs["CoinsTemporary"], 150 + run.result.summary["coinsWon"].get<int>());
    EXPECT_EQ(run.prefs["OwnedSabers"], "ember");
}

// A key held in the window while the shop is open moves nothing and starts no play; once the shop is
// closed the same key starts the play as it would on the menu.
TEST_F(ShopRunTest, AKeyUnderTheShopStartsNothingUntilTheShopIsClosed) {
    StorePrefs({{"LevelTemporary", 1}, {"CoinsTemporary", 300}});
    json events = Presses({"ShopButton", "saber-toxic"});  // previewed, not bought
    events.push_back({{"t", 0.5}, {"axes", {0, 1}}});         // a key, as the window reads it
    const ShopRun open = Play(1.0, events);
    ASSERT_EQ(open.result.code, 0) << open.result.err;
    EXPECT_EQ(open.result.summary["result"], "none");
    EXPECT_TRUE(open.LastActive("ShopPanel"));
    EXPECT_FALSE(open.LastActive("MainMenu"));
    EXPECT_EQ(open.prefs["CoinsTemporary"], 300);

    events.push_back({{"t", 1.0}, {"press", "ShopClose"}});
    const ShopRun closed = Play(2.0, events);
    ASSERT_EQ(closed.result.code, 0) << closed.result.err;
    EXPECT_FALSE(closed.LastActive("ShopPanel"));
    EXPECT_FALSE(closed.LastActive("MainMenu")) << "the play started: the menu is gone";
    EXPECT_TRUE(closed.LastActive("CoinsBar"));
    std::string lastLook;
    for (const json& line : closed.trace) {
        if (line.value("event", "") == "watch" && line.value("name", "") == "Saber")
            lastLook = line["components"]["SaberLook"].value("lookId", "");
    }
    EXPECT_EQ(lastLook, "cyan");  // the preview ends with the shop
}

// The shop hides the menu's panel while it is open; after it the level track still shows the levels
// done and the one to play, as it did before.
TEST_F(ShopRunTest, TheMenuTrackLooksAsBeforeAfterTheShop) {
    StorePrefs({{"LevelTemporary", 8}});
    const ShopRun plain = Play(2.0, json::array());
    const ShopRun shopped = Play(2.0, Presses({"ShopButton", "ShopClose"}));
    ASSERT_EQ(shopped.result.code, 0) << shopped.result.err;
    for (const char* circle : {"Circle0", "Circle1"}) {
        ASSERT_FALSE(plain.LastLookOf(circle).is_null()) << circle;
        EXPECT_EQ(shopped.LastLookOf(circle), plain.LastLookOf(circle)) << circle;
    }
    EXPECT_NE(plain.LastLookOf("Circle0"), plain.LastLookOf("Circle1")) << "a level done and the level to play";
}

TEST_F(ShopRunTest, StoredItemsTheContentNoLongerHasFallBackToTheDefaultsWithWarnings) {
    StorePrefs({{"LevelTemporary", 1}, {"CoinsTemporary", 10}, {"OwnedSabers", "retired,ember"},
                {"EquippedSaber", "retired"}, {"EquippedOutfit", "gown"}});
    const ShopRun run = Play(0.2, json::array());
    ASSERT_EQ(run.result.code, 0) << run.result.err;
    EXPECT_EQ(run.LookOf("Saber", "SaberLook"), "cyan");
    EXPECT_EQ(run.LookOf("Character", "OutfitLook"), "classic");
    EXPECT_TRUE(run.Warned("\"EquippedSaber\" is \"retired\""));
    EXPECT_TRUE(run.Warned("\"EquippedOutfit\" is \"gown\""));
    EXPECT_TRUE(run.Warned("\"OwnedSabers\" holds \"retired\""));
    EXPECT_EQ(run.prefs["OwnedSabers"], "retired,ember");  // nothing bought is lost
}

}  // namespace
