// The autoplay bot through the headless runner, on the game's own content: it plays the numbered
// levels one after the other on one data folder, as a player pressing on would, and its recorded
// runs replay exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>

#include "ScenarioRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using scenario::SourceDir;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AutoplayTest : public ::testing::Test {
protected:
    using Run = scenario::HeadlessResult;
    static Run Headless(const HeadlessOptions& o) { return scenario::RunHeadless(o); }

    HeadlessOptions Autoplay(double seconds) {
        HeadlessOptions o;
        o.frames = static_cast<uint64_t>(seconds * 60.0 + 0.5);
        o.dataDir = (dir / "data").string();
        o.autoplay = true;
        return o;
    }

    json StoredPrefs() {
        std::ifstream in(dir / "data" / "prefs.json");
        return json::parse(in, nullptr, false);
    }

    scenario::RunFolder folder{"boom-autoplay"};
    const fs::path& dir = folder.path;
};

// Levels 1, 2 and 3 in a row on one data folder: each run places the stored level, the bot wipes
// out every enemy (children of splits included) and crosses the finish line, and the win stores
// the next level for the following run. Level 2 brings a timed group and an armed group (two gun
// enemies and a rocket enemy), level 3 a group that chases from the start and a life-3 enemy, so
// the bot must kite rather than walk on. The coins it
// picks up on the way add up to the stored total.
TEST_F(AutoplayTest, WinsTheFirstThreeLevelsInARowAndAdvancesTheStoredLevel) {
    std::ofstream(dir / "data" / "prefs.json") << json{{"LevelTemporary", 1}}.dump() << "\n";
    const int enemies[] = {7, 17, 30};
    // Reward coins of the groups and the finish line's row: all revealed by a level wiped out.
    const int revealed[] = {3 + 4 + 9, 3 + 4 + 3 + 9, 3 + 5 + 9};
    int coinsWon = 0;
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        HeadlessOptions o = Autoplay(30.0);
        o.traceFile = (dir / "trace.jsonl").string();
        const Run r = Headless(o);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.summary.value("level", -1), level) << r.summary.dump();
        EXPECT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
        EXPECT_EQ(r.summary.value("enemies", -1), enemies[level - 1]);
        EXPECT_EQ(r.summary.value("kills", -1), enemies[level - 1]);
        EXPECT_EQ(r.summary.value("stars", -1), 3);
        EXPECT_EQ(StoredPrefs().value("LevelTemporary", -1), level + 1) << StoredPrefs().dump();
        // The bot picks up most of the coins; every one it picks up is in the stored total.
        const int won = r.summary.value("coinsWon", -1);
        EXPECT_GE(won * 4, revealed[level - 1] * 3) << r.summary.dump();
        coinsWon += won;
        EXPECT_EQ(StoredPrefs().value("CoinsTemporary", -1), coinsWon) << StoredPrefs().dump();
        EXPECT_EQ(r.summary.value("coins", -1), coinsWon);

        // The play ended once, by a win, and nothing went wrong on the way.
        std::ifstream trace(o.traceFile);
        std::string line;
        int finished = 0;
        while (std::getline(trace, line)) {
            const json l = json::parse(line);
            finished += l.value("name", "") == "GameFinishedEvent";
            if (l.value("event", "") == "log") {
                EXPECT_NE(l.value("level", ""), "error") << l.dump();
            }
        }
        EXPECT_EQ(finished, 1);
    }
}

// Without a stored level the tutorial comes first; the bot wins it too and the progress moves on
// to level 1. On the way every instruction shows in turn, one at a time, and both bridges rise: the
// first at the third kill, the second at the last, each followed by the rebuilt navigation mesh that
// lets the player over.
TEST_F(AutoplayTest, WinsTheTutorialFromAnEmptyDataFolder) {
    constexpr int kSteps = 8;
    HeadlessOptions o = Autoplay(30.0);
    o.traceFile = (dir / "tutorial.jsonl").string();
    for (int i = 0; i < kSteps; ++i)
        o.watch.push_back("Tutorial(Clone)/Instructions/Step" + std::to_string(i));
    const Run r = Headless(o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary.value("level", -1), 0) << r.summary.dump();
    EXPECT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
    EXPECT_EQ(r.summary.value("enemies", -1), 10);
    EXPECT_EQ(r.summary.value("kills", -1), 10);
    EXPECT_EQ(StoredPrefs().value("LevelTemporary", -1), 1) << StoredPrefs().dump();
    EXPECT_EQ(StoredPrefs().value("CoinsTemporary", -1), r.summary.value("coinsWon", -2));

    std::vector<int> shownFrom(kSteps, -1);
    std::map<int, int> shownAt;  // frame → instructions shown in it
    std::vector<std::string> logged;
    std::ifstream trace(o.traceFile);
    std::string line;
    while (std::getline(trace, line)) {
        const json l = json::parse(line);
        if (l.value("event", "") == "log" && l.value("level", "") == "info")
            logged.push_back(l.value("text", ""));
        if (l.value("event", "") != "watch" || !l.value("active", false))
            continue;
        const auto step = static_cast<size_t>(l.value("name", "").back() - '0');
        const int frame = l.value("frame", 0);
        if (shownFrom[step] < 0)
            shownFrom[step] = frame;
        EXPECT_LE(++shownAt[frame], 1) << "two instructions at once in frame " << frame;
    }
    for (int i = 1; i < kSteps; ++i) {
        EXPECT_GT(shownFrom[static_cast<size_t>(i)], shownFrom[static_cast<size_t>(i - 1)]) << "step " << i;
    }
    EXPECT_EQ(shownFrom[0], 1) << "the first instruction is up from the first frame";
    const auto at = [&](const std::string& text) {
        return std::find(logged.begin(), logged.end(), text) - logged.begin();
    };
    ASSERT_LT(at("Toast"), static_cast<long>(logged.size())) << "the first bridge never rose";
    ASSERT_LT(at("Test"), static_cast<long>(logged.size())) << "the second bridge never rose";
    EXPECT_EQ(logged[static_cast<size_t>(at("Toast") - 1)], "3");
    EXPECT_EQ(logged[static_cast<size_t>(at("Test") - 1)], "10");
}

// A recorded autoplay holds the bot's inputs: the replay (which has no bot) gives the same trace,
// byte for byte, and the same summary. Level 3 has the most going on: splits, chases, a kite.
TEST_F(AutoplayTest, RecordedAutoplayReplaysToTheSameTrace) {
    std::ofstream(dir / "data" / "prefs.json") << json{{"LevelTemporary", 3}}.dump() << "\n";
    HeadlessOptions o = Autoplay(22.0);
    o.seed = 7;
    o.recordFile = (dir / "run.replay").string();
    o.traceFile = (dir / "run.jsonl").string();
    o.watch = {"Player", "Lightsaber"};
    const Run played = Headless(o);
    ASSERT_EQ(played.code, 0) << played.err;
    ASSERT_EQ(played.summary.value("result", ""), "won") << played.summary.dump();

    HeadlessOptions again;
    again.replayFile = o.recordFile;
    again.traceFile = (dir / "again.jsonl").string();
    again.watch = o.watch;
    const Run replayed = Headless(again);
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(replayed.summary, played.summary);
    const std::string first = ReadFile(o.traceFile), second = ReadFile(again.traceFile);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the replay's trace differs from the autoplayed run's";
}

// The levels with gun squads, rocket posts and mixed groups, and the second boss level: the bot wins
// each of them, and over the five the enemies shoot and the saber answers (bullets sent back or
// missiles set off), which the summary's stats count.
TEST_F(AutoplayTest, WinsTheLevelsWithArmedEnemies) {
    json total = {{"shots", 0}, {"reflected", 0}, {"blasts", 0}};
    for (const int stored : {5, 8, 9, 11, 12}) {
        SCOPED_TRACE("stored level " + std::to_string(stored));
        std::ofstream(dir / "data" / "prefs.json") << json{{"LevelTemporary", stored}}.dump() << "\n";
        const Run r = Headless(Autoplay(60.0));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
        EXPECT_EQ(r.summary.value("kills", -1), r.summary.value("enemies", -2)) << r.summary.dump();
        ASSERT_TRUE(r.summary.contains("stats")) << r.summary.dump();
        for (const char* key : {"shots", "reflected", "blasts"})
            total[key] = total[key].get<int>() + r.summary["stats"].value(key, 0);
    }
    EXPECT_GT(total["shots"].get<int>(), 0) << total.dump();
    EXPECT_GT(total["reflected"].get<int>() + total["blasts"].get<int>(), 0) << total.dump();
    EXPECT_LE(total["reflected"].get<int>() + total["blasts"].get<int>(), total["shots"].get<int>())
        << "every blast and reflection answers a shot: " << total.dump();
}

// A file written by hand or by another tool, with whole numbers put as fractions and a key this
// build has no use for: the stored level is played, the coins won add to the stored ones, and the
// key it could not read is still in the file after the win's save.
TEST_F(AutoplayTest, AHandWrittenFileKeepsItsProgress) {
    std::ofstream(dir / "data" / "prefs.json") << R"({"LevelTemporary": 5.0, "CoinsTemporary": 100.0, "Later": {"a": [1]}})";
    HeadlessOptions o = Autoplay(60.0);
    o.stopAtEnd = true;
    const Run r = Headless(o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary.value("level", -1), 5) << r.summary.dump();
    ASSERT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
    const json stored = StoredPrefs();
    EXPECT_EQ(stored.value("LevelTemporary", -1), 6) << stored.dump();
    EXPECT_EQ(stored.value("CoinsTemporary", -1), 100 + r.summary.value("coinsWon", -100)) << stored.dump();
    EXPECT_EQ(r.summary.value("coins", -1), stored.value("CoinsTemporary", -2));
    EXPECT_EQ(stored.value("Later", json()), json::parse(R"({"a": [1]})")) << stored.dump();
}

}  // namespace

namespace {

// The varied bot (--autoplay random) plays its own game for each seed, the same one every time, and
// still wins: a soak of many seeds is then many plays, not one play many times.
TEST_F(AutoplayTest, TheVariedBotPlaysAnotherGameForEachSeed) {
    std::map<uint64_t, std::string> traces;
    for (const uint64_t seed : {1u, 2u, 77u, 1u}) {
        std::ofstream(dir / "data" / "prefs.json", std::ios::trunc) << json{{"LevelTemporary", 3}}.dump() << "\n";
        HeadlessOptions o = Autoplay(40.0);
        o.autoplayRandom = true;
        o.seed = seed;
        o.traceFile = (dir / "run.jsonl").string();
        o.watch = {"Player"};
        const Run run = Headless(o);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.summary.value("result", ""), "won") << "seed " << seed << ": " << run.summary.dump();
        // The player's path, frame by frame (other lines carry the wall clock's moments).
        std::istringstream lines(ReadFile(o.traceFile));
        std::string trace, line;
        while (std::getline(lines, line)) {
            if (line.find("\"event\":\"watch\"") != std::string::npos)
                trace += line + "\n";
        }
        ASSERT_FALSE(trace.empty());
        if (traces.contains(seed)) {
            EXPECT_TRUE(traces[seed] == trace) << "seed " << seed << " played differently the second time";
        }
        traces[seed] = trace;
    }
    EXPECT_TRUE(traces[1] != traces[2] && traces[2] != traces[77] && traces[1] != traces[77])
        << "the seed does not change the play";
}

// At a long frame time (0.25 s) the saber's return step is longer than its catch window: it must
// still come back to the hand, so that the boss level is won at any frame rate.
TEST_F(AutoplayTest, WinsTheBossLevelAtALongFrameTime) {
    for (const uint64_t seed : {2u, 3u, 9u}) {
        std::ofstream(dir / "data" / "prefs.json", std::ios::trunc) << json{{"LevelTemporary", 3}}.dump() << "\n";
        HeadlessOptions o = Autoplay(60.0);
        o.frames = 240;
        o.dt = 0.25;
        o.autoplayRandom = true;
        o.seed = seed;
        const Run run = Headless(o);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.summary.value("result", ""), "won") << "seed " << seed << ": " << run.summary.dump();
    }
}

}  // namespace
