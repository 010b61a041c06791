// The settings panel and the pause panel, driven by button presses in scripted headless plays of the
// game's content: what is switched off stays off after a restart, and a pause changes nothing but
// the moment the play goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ScenarioRun.h"

using nlohmann::json;

namespace {

struct Played {
    int code = -1;
    std::string err;
    json summary;
    std::vector<json> trace;
    std::string traceBytes;
    std::vector<json> Lines(const std::string& event) const {
        std::vector<json> out;
        for (const json& l : trace)
            if (l.value("event", "") == event)
                out.push_back(l);
        return out;
    }
};

class SettingsAndPauseTest : public ::testing::Test {
protected:
    void StoreLevel(int level) {
        std::ofstream(dir / "data" / "prefs.json") << json{{"LevelTemporary", level}}.dump() << "\n";
    }
    json Prefs() const {
        std::ifstream in(dir / "data" / "prefs.json");
        return json::parse(in, nullptr, false);
    }
    // One headless run on the test's data folder; `o` names what is special about it.
    Played Play(HeadlessOptions o, const json& events, const std::string& name) {
        o.dataDir = (dir / "data").string();
        o.traceFile = (dir / (name + ".jsonl")).string();
        if (!events.is_null()) {
            std::ofstream(dir / (name + ".input.json")) << json{{"events", events}}.dump();
            o.inputFile = (dir / (name + ".input.json")).string();
        }
        const scenario::HeadlessResult r = scenario::RunHeadless(o);
        Played run{r.code, r.err, r.summary, {}, {}};
        std::ifstream in(o.traceFile, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        run.traceBytes = bytes.str();
        std::istringstream lines(run.traceBytes);
        for (std::string line; std::getline(lines, line);)
            run.trace.push_back(json::parse(line));
        return run;
    }
    static HeadlessOptions For(double seconds) {
        HeadlessOptions o;
        o.frames = static_cast<uint64_t>(seconds * 60.0 + 0.5);
        return o;
    }
    static json Level1Win() {
        std::ifstream in(scenario::SourceDir() / "tests" / "scenario" / "win_level1.input.json");
        return json::parse(in)["events"];
    }
    scenario::RunFolder folder{"boom-settings"};
    const std::filesystem::path& dir = folder.path;
};

}  // namespace

// Sound, music and vibration switched off on the menu's settings panel: silent at once, stored, and
// still silent when the game starts again on the same data folder.
TEST_F(SettingsAndPauseTest, SwitchedOffSoundMusicAndVibrationStayOffAfterARestart) {
    StoreLevel(1);
    json events = json::array({{{"t", 0.1}, {"press", "MenuSettingsButton"}},
                               {{"t", 0.2}, {"press", "SoundToggle"}},
                               {{"t", 0.3}, {"press", "MusicToggle"}},
                               {{"t", 0.4}, {"press", "HapticsToggle"}},
                               {{"t", 0.5}, {"press", "BackButton"}}});
    for (json e : Level1Win()) {
        e["t"] = e["t"].get<double>() + 1.0;
        events.push_back(e);
    }
    const Played first = Play(For(15.0), events, "first");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(first.summary.value("result", ""), "won") << first.summary.dump();
    // Up to the sound toggle: the menu's music and the saber opening, then the click of the toggle.
    const std::vector<json> sounds = first.Lines("sound");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), (json{{"frame", sounds.back()["frame"]}, {"t", sounds.back()["t"]},
                                  {"event", "sound"}, {"music", ""}}))
        << "the music stops when switched off; nothing sounds after it";
    for (const json& s : sounds)
        EXPECT_LE(s.value("t", 99.0), 0.35) << s.dump();
    EXPECT_TRUE(first.Lines("haptic").empty()) << "a won level with vibration off pulses nothing";
    const json prefs = Prefs();
    EXPECT_EQ(prefs.value("SoundEffectsOn", -1), 0) << prefs.dump();
    EXPECT_EQ(prefs.value("MusicOn", -1), 0);
    EXPECT_EQ(prefs.value("HapticsOn", -1), 0);
    EXPECT_EQ(prefs.value("AnalyticsEnabled", 1), 1) << "untouched";

    const Played again = Play(For(8.0), json::array({{{"t", 0.5}, {"axes", {0, 1}}}}), "again");
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(again.Lines("sound").empty()) << again.Lines("sound").front().dump();
}

// The won level 1 paused for two seconds on the way: while paused nothing moves and the engine's
// time stands still; after it the play is the same, frame for frame, as without the pause.
TEST_F(SettingsAndPauseTest, APauseStopsTheGameAndItGoesOnExactlyAsWithoutIt) {
    StoreLevel(1);
    HeadlessOptions o = For(14.0);
    o.watch = {"Player", "Lightsaber"};
    const Played plain = Play(o, Level1Win(), "plain");
    ASSERT_EQ(plain.code, 0) << plain.err;

    json events = json::array({{{"t", 3.0}, {"press", "PauseButton"}}, {{"t", 5.0}, {"press", "ResumeButton"}}});
    for (json e : Level1Win()) {
        if (e["t"].get<double>() >= 3.0)
            e["t"] = e["t"].get<double>() + 2.0;
        events.push_back(e);
    }
    StoreLevel(1);
    o.frames = *o.frames + 120;
    o.recordFile = (dir / "paused.replay").string();
    const Played paused = Play(o, events, "paused");
    ASSERT_EQ(paused.code, 0) << paused.err;
    json summary = paused.summary;
    summary["frames"] = plain.summary["frames"];  // 120 more: the pause's
    EXPECT_EQ(summary, plain.summary);

    // Watch lines by (object, engine time): every frame of the pause shows the same state, and
    // with the pause's frames folded the two plays are the same.
    std::map<std::pair<std::string, double>, json> seen;
    std::vector<json> folded;
    int pausedFrames = 0;
    for (json l : paused.Lines("watch")) {
        l.erase("frame");
        const auto key = std::make_pair(l.value("name", ""), l.value("t", 0.0));
        if (const auto it = seen.find(key); it != seen.end()) {
            EXPECT_EQ(l, it->second) << "moved while paused";
            ++pausedFrames;
            continue;
        }
        seen.emplace(key, l);
        folded.push_back(l);
    }
    EXPECT_GE(pausedFrames, 2 * 119) << "two objects, two seconds";
    std::vector<json> expected;
    for (json l : plain.Lines("watch")) {
        l.erase("frame");
        expected.push_back(l);
    }
    EXPECT_TRUE(folded == expected) << "the paused play went on differently";

    // Its recording replays to the same bytes, pause and all.
    StoreLevel(1);
    HeadlessOptions replay;
    replay.replayFile = o.recordFile;
    replay.watch = o.watch;
    const Played replayed = Play(replay, nullptr, "replayed");
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_TRUE(replayed.traceBytes == paused.traceBytes) << "the replay differs from the paused play";
}

// Retry on the pause panel plays the same level again from its start; settings opened from the
// pause panel sit over it and Back returns to it.
TEST_F(SettingsAndPauseTest, RetryFromThePausePanelReplaysTheLevelAndSettingsOpenOverIt) {
    StoreLevel(2);
    const json events = json::array({{{"t", 0.3}, {"axes", {0, 1}}},
                                     {{"t", 1.5}, {"press", "PauseButton"}},
                                     {{"t", 1.6}, {"press", "SettingsButton"}},
                                     {{"t", 1.7}, {"press", "BackButton"}},
                                     {{"t", 1.8}, {"press", "RetryLevelButton"}},
                                     {{"t", 1.9}, {"axes", {0, 0}}}});
    const Played r = Play(For(3.0), events, "retry");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.Lines("scene").size(), 2u) << "the game scene was loaded again";
    EXPECT_EQ(r.summary.value("level", -1), 2) << "the same level";
    EXPECT_EQ(r.summary.value("result", ""), "none");
    for (const json& l : r.Lines("log"))
        EXPECT_NE(l.value("level", ""), "error") << l.dump();
    EXPECT_EQ(Prefs().value("LevelTemporary", -1), 2);
}
