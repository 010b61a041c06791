// The sounds of a play: scripted headless plays of the game's content, heard through the "sound"
// lines of their trace (a headless run opens no audio device).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScenarioRun.h"

using nlohmann::json;

namespace {

struct Heard {
    int code = -1;
    std::string err;
    json summary;
    std::map<std::string, int> effects;  // effect -> times played
    std::vector<std::string> music;      // loops in the order started ("" stops)
    std::vector<std::string> order;      // effects and stops ("stop:" + name) in the order heard
    int Count(const std::string& effect) const {
        const auto it = effects.find(effect);
        return it == effects.end() ? 0 : it->second;
    }
};

class SoundTest : public ::testing::Test {
protected:
    // Plays the stored level for `seconds`: the bot when timeline is null, else that timeline.
    Heard Play(int storedLevel, double seconds, const json& timeline) {
        std::ofstream(dir / "data" / "prefs.json") << json{{"LevelTemporary", storedLevel}}.dump() << "\n";
        HeadlessOptions o;
        o.frames = static_cast<uint64_t>(seconds * 60.0 + 0.5);
        o.dataDir = (dir / "data").string();
        o.traceFile = (dir / "trace.jsonl").string();
        if (timeline.is_null()) {
            o.autoplay = true;
        } else {
            std::ofstream(dir / "input.json") << timeline.dump();
            o.inputFile = (dir / "input.json").string();
        }
        const scenario::HeadlessResult run = scenario::RunHeadless(o);
        Heard h{run.code, run.err, run.summary, {}, {}, {}};
        std::ifstream trace(o.traceFile);
        for (std::string line; std::getline(trace, line);) {
            const json l = json::parse(line);
            if (l.value("event", "") != "sound")
                continue;
            if (l.contains("effect")) {
                ++h.effects[l.value("effect", "")];
                h.order.push_back(l.value("effect", ""));
            } else if (l.contains("stop")) {
                h.order.push_back("stop:" + l.value("stop", ""));
            } else
                h.music.push_back(l.value("music", "?"));
        }
        return h;
    }
    scenario::RunFolder folder{"boom-sound"};
    const std::filesystem::path& dir = folder.path;
};

}  // namespace

// The bot wins level 2 (a life-2 enemy splits): every moment of the play and of the result screen
// sounds, as often as it happens.
TEST_F(SoundTest, AWonLevelSoundsEveryMomentAsOftenAsItHappens) {
    const Heard h = Play(2, 40.0, nullptr);
    ASSERT_EQ(h.code, 0) << h.err;
    ASSERT_EQ(h.summary.value("result", ""), "won") << h.summary.dump();
    for (const char* effect : {"SaberOpen", "SaberCharge", "Spin", "Throw", "Catch", "GroupAlert", "EnemyHit",
                               "SplitPop", "Kill", "CoinPickUp", "Confetti", "WinFanfare", "StarPop", "CoinTick"})
        EXPECT_GT(h.Count(effect), 0) << effect;
    // Every hit either splits the enemy or ends it; the life-2 enemy splits once.
    EXPECT_EQ(h.Count("EnemyHit"), h.Count("SplitPop") + h.Count("Kill"));
    EXPECT_EQ(h.Count("SplitPop"), 1);
    EXPECT_EQ(h.Count("EnemyHit"), h.summary.value("kills", -1));
    const int coinsWon = h.summary.value("coinsWon", -1);
    EXPECT_EQ(h.Count("CoinPickUp"), coinsWon);
    EXPECT_EQ(h.Count("CoinTick"), coinsWon) << "one tick per coin counted into the total";
    EXPECT_EQ(h.Count("StarPop"), h.summary.value("stars", -1));
    EXPECT_EQ(h.Count("WinFanfare"), 1);
    EXPECT_EQ(h.Count("Loss"), 0);
    EXPECT_EQ(h.Count("Spin"), h.Count("Throw"));
    EXPECT_EQ(h.music, (std::vector<std::string>{"MenuMusic", "PlayMusic", "MenuMusic"}));

    // The charge hum loops from each start of a charge until the throw, the full charge or the end:
    // started and stopped in turn, never over a throw, and silent once the play is over (it stops
    // when the end of play reaches the saber over the bus, a frame after the fanfare starts).
    bool humming = false;
    for (const std::string& sound : h.order) {
        if (sound == "SaberCharge") {
            EXPECT_FALSE(humming) << "a second start of the hum without a stop";
            humming = true;
        } else if (sound == "stop:SaberCharge") {
            EXPECT_TRUE(humming) << "a stop with no hum";
            humming = false;
        } else if (sound == "Throw" || sound == "FullCharge") {
            EXPECT_FALSE(humming) << sound << " with the hum still going";
        }
    }
    EXPECT_FALSE(humming);
}

// The moments a bot's win does not reach, each from a play of its own.
TEST_F(SoundTest, FullChargeLossAndButtonsSoundInThePlaysThatReachThem) {
    std::ifstream in(scenario::SourceDir() / "tests" / "scenario" / "win_level1.input.json");
    json winAndContinue = json::parse(in);
    winAndContinue["events"].push_back({{"t", 12.5}, {"press", "ContinueButton"}});
    struct Case {
        const char* what;
        int level;
        double seconds;
        json timeline;
        const char* effect;
        const char* result;
    };
    const Case cases[] = {
        {"running without letting go charges the saber fully", 1, 12.0,
         json::parse(R"({"events": [{"t": 0.5, "axes": [0, 1]}]})"), "FullCharge", "won"},
        {"a throw early on level 3 leaves the player to the pursuing group", 3, 20.0,
         json::parse(R"({"events": [{"t": 0.5, "axes": [0, 1]}, {"t": 1.0, "axes": [0, 0]}]})"), "Loss", "lost"},
        {"continue on the result screen", 1, 13.5, winAndContinue, "ButtonPress", "none"},
    };
    for (const Case& c : cases) {
        const Heard h = Play(c.level, c.seconds, c.timeline);
        ASSERT_EQ(h.code, 0) << c.what << ": " << h.err;
        EXPECT_EQ(h.summary.value("result", ""), c.result) << c.what << ": " << h.summary.dump();
        EXPECT_EQ(h.Count(c.effect), 1) << c.what;
        if (std::string(c.effect) == "Loss") {
            EXPECT_EQ(h.Count("WinFanfare"), 0) << c.what;
        }
    }
}
