// Scripted headless plays of the game scene and the levels in content/, through the same runner as
// `boomblade --headless`: the summary line, the stored preferences, the trace and the screenshots are
// what a player (or the CI) would see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "ScenarioRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using scenario::SourceDir;

struct PlayResult {
    int code = -1;
    std::string err;
    json summary;             // the last line on stdout
    std::vector<json> trace;  // every trace line
    json prefs;               // the stored preferences after the run

    // The trace lines of one kind ("bus", "scene", "watch", ...), optionally with a name.
    std::vector<json> Lines(const std::string& event, const std::string& name = "") const {
        std::vector<json> out;
        for (const json& l : trace) {
            if (l.value("event", "") == event && (name.empty() || l.value("name", "") == name))
                out.push_back(l);
        }
        return out;
    }
};

class GameContentTest : public ::testing::Test {
protected:
    void StoreProgress(int level, int coins) {
        std::ofstream(dir / "data" / "prefs.json")
            << json{{"LevelTemporary", level}, {"CoinsTemporary", coins}}.dump() << "\n";
    }

    // Runs the game scene for `seconds` with the input timeline (a file under tests/scenario, or
    // written into the run's folder when given as text).
    PlayResult Play(double seconds, const std::string& timeline, std::vector<ScreenshotRequest> shots = {},
                    std::vector<std::string> watch = {}) {
        HeadlessOptions o;
        o.seconds = seconds;
        o.frames = static_cast<uint64_t>(seconds * 60.0 + 0.5);
        o.dataDir = (dir / "data").string();
        o.traceFile = (dir / "trace.jsonl").string();
        o.screenshots = std::move(shots);
        o.watch = std::move(watch);
        if (!timeline.empty() && timeline.front() == '{') {
            std::ofstream(dir / "input.json") << timeline;
            o.inputFile = (dir / "input.json").string();
        } else if (!timeline.empty()) {
            o.inputFile = (SourceDir() / "tests" / "scenario" / timeline).string();
        }
        PlayResult r;
        const scenario::HeadlessResult run = scenario::RunHeadless(o);
        r.code = run.code;
        r.err = run.err;
        r.summary = run.summary;
        std::string line;
        std::ifstream trace(o.traceFile);
        while (std::getline(trace, line))
            r.trace.push_back(json::parse(line));
        std::ifstream prefs(dir / "data" / "prefs.json");
        r.prefs = json::parse(prefs, nullptr, false);
        return r;
    }

    scenario::RunFolder folder{"boom-scenario"};
    const fs::path& dir = folder.path;
};

// The scripted win of level 1: run up to the first group and throw, catch, run on and throw at the
// second group, then run through the finish line. The play ends on the result screen.
TEST_F(GameContentTest, ScriptedPlayWinsLevelOneAndStoresTheNextLevel) {
    StoreProgress(1, 5);
    const std::string shot = (dir / "result.png").string();
    const PlayResult r = Play(14.0, "win_level1.input.json", {{830, shot}});
    ASSERT_EQ(r.code, 0) << r.err;

    EXPECT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
    EXPECT_EQ(r.summary.value("level", -1), 1);
    EXPECT_EQ(r.summary.value("enemies", -1), 7);
    EXPECT_EQ(r.summary.value("kills", -1), 7);
    EXPECT_EQ(r.summary.value("stars", -1), 3);
    EXPECT_EQ(r.prefs.value("LevelTemporary", -1), 2) << r.prefs.dump();
    // The stored total is the old one and whatever the run picked up, as the summary says.
    EXPECT_GE(r.prefs.value("CoinsTemporary", -1), 5) << r.prefs.dump();
    EXPECT_EQ(r.prefs.value("CoinsTemporary", -1), r.summary.value("coins", -2));

    // One start, one end, and nothing went wrong on the way.
    EXPECT_EQ(r.Lines("bus", "GameStartedEvent").size(), 1u);
    ASSERT_EQ(r.Lines("bus", "GameFinishedEvent").size(), 1u);
    EXPECT_EQ(r.Lines("scene").size(), 1u) << "the scene was reloaded";
    for (const json& l : r.Lines("log"))
        EXPECT_NE(l.value("level", ""), "error") << l.dump();
    // The win pulses the success pattern once; every kill and every coin picked up a light impact.
    int impacts = 0, successes = 0;
    for (const json& l : r.Lines("haptic")) {
        impacts += l.value("pattern", "") == "LightImpact";
        successes += l.value("pattern", "") == "Success";
    }
    EXPECT_GT(r.summary.value("coinsWon", 0), 0) << "the run picks up the coins of the groups it wipes out";
    EXPECT_EQ(impacts, 7 + r.summary.value("coinsWon", -100));
    EXPECT_EQ(successes, 1);

    // The result screen as the player sees it: the ribbon, three lit stars and the continue button.
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << "no screenshot of the result screen";
    const auto at = [&](double fx, double fy) {
        return pixels + (static_cast<size_t>(fy * h) * w + static_cast<size_t>(fx * w)) * 4;
    };
    const unsigned char* ribbon = at(0.12, 0.2);    // left part of the ribbon, beside its text
    const unsigned char* star = at(0.5, 0.38);      // centre of the middle star
    const unsigned char* button = at(0.235, 0.82);  // the green continue button, left of its text
    EXPECT_GT(ribbon[2], 200);
    EXPECT_LT(ribbon[1], ribbon[2] - 60) << "ribbon not purple";
    EXPECT_GT(star[0], 200);
    EXPECT_GT(star[1], 140);
    EXPECT_LT(star[2], 120) << "middle star not lit in gold";
    EXPECT_GT(button[1], 160);
    EXPECT_LT(button[0], 120) << "continue button not shown";
    stbi_image_free(pixels);
}

// Continue on the result screen reloads the game scene, which places the next stored level.
TEST_F(GameContentTest, ContinueAfterTheWinPlacesLevelTwo) {
    StoreProgress(1, 0);
    std::ifstream in(SourceDir() / "tests" / "scenario" / "win_level1.input.json");
    json timeline = json::parse(in);
    timeline["events"].push_back({{"t", 12.5}, {"press", "ContinueButton"}});
    const PlayResult r = Play(13.5, timeline.dump());
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.Lines("scene").size(), 2u) << "no reload after continue";
    EXPECT_EQ(r.summary.value("level", -1), 2) << r.summary.dump();
    EXPECT_EQ(r.summary.value("result", ""), "none");
    // Level 2 holds a life-2 enemy (5 kills), six small ones and an armed group of five.
    EXPECT_EQ(r.summary.value("enemies", -1), 17);
    EXPECT_EQ(r.prefs.value("LevelTemporary", -1), 2);
}

// Every stored level places its template: the tutorial for 0, the campaign's levels in order, then
// the endless levels (a boss template on every sixth number, one tier further every six levels, the
// last tier kept); each counts the kills its enemies stand for, a boss level hides its finish line,
// and nothing logs an error while the level starts. Generated levels count what their seed builds
// (0: any number but none).
TEST_F(GameContentTest, StoredLevelsPlaceTheirTemplates) {
    struct Case {
        int stored;
        const char* level;
        int enemies;
        bool finishLineShown;
    };
    const Case cases[] = {
        {0, "Tutorial", 10, true},   // 1 + 1 + 1, then 1 + 1 + 5
        {1, "Level1", 7, true},
        {2, "Level2", 17, true},     // two gun enemies and a rocket enemy in its last group
        {3, "Level3", 30, true},     // a life-3 enemy alone stands for 21
        {4, "Generated1", 0, true},  // built from its seed
        {5, "Level4", 10, true},     // gun squads
        {6, "Boss", 23, false},      // 21 + 2, finish line hidden
        {11, "Level7", 13, true},
        {12, "Boss2", 30, false},    // 21 + 2 rocket enemies + a life-2 gun enemy and two guards
        {13, "Level8", 14, true},
        {18, "Boss3", 36, false},
        {23, "Generated7", 0, true},
        {24, "Boss4", 37, false},
        {25, "Endless", 0, true},   // past the campaign: generated, seeded by the level number
        {30, "EndlessBoss", 0, false},
        {125, "Endless", 0, true},
        {126, "EndlessBoss", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        StoreProgress(c.stored, 0);
        const std::string clone = std::string(c.level) + "(Clone)";
        const PlayResult r = Play(0.2, "", {}, {"FinishLine", clone});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.summary.value("level", -1), c.stored);
        if (c.enemies > 0) {
            EXPECT_EQ(r.summary.value("enemies", -1), c.enemies);
        } else {
            EXPECT_GT(r.summary.value("enemies", -1), 0);
        }
        for (const json& l : r.Lines("log"))
            EXPECT_NE(l.value("level", ""), "error") << l.dump();
        const auto placed = r.Lines("watch", clone);
        ASSERT_FALSE(placed.empty());
        EXPECT_TRUE(placed.back().value("found", true)) << clone << " was not placed";
        const auto watched = r.Lines("watch", "FinishLine");
        ASSERT_FALSE(watched.empty());
        EXPECT_EQ(watched.back().value("active", !c.finishLineShown), c.finishLineShown);
    }
}

// Level 7 opens with a gun squad that comes at once. A player who starts and then stands still is
// shot: the gun enemies face the player, their bullets leave level at body height and meet the
// player's layer, and the level is lost before the crowd beside them (4 units per second from 20
// units away, 3 s after the start) could touch the player.
TEST_F(GameContentTest, APlayerStandingBeforeAGunSquadIsShot) {
    StoreProgress(11, 0);
    const PlayResult r = Play(12.0, R"({"events": [{"t": 0.0, "axes": [0, 1]}, {"t": 0.1, "axes": [0, 0]}]})");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary.value("result", ""), "lost") << r.summary.dump();
    const auto finished = r.Lines("bus", "GameFinishedEvent");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_LT(finished[0].value("t", 99.0), 7.5) << "the crowd had not arrived yet";
    EXPECT_GE(r.summary["stats"].value("shots", 0), 1) << r.summary.dump();
    EXPECT_EQ(r.summary["stats"].value("blasts", -1), 0) << r.summary.dump();
    for (const json& l : r.Lines("log"))
        EXPECT_NE(l.value("level", ""), "error") << l.dump();
}

}  // namespace
