/*
 * Plays a tiny scene through the headless runner in a temporary folder and checks what comes out:
 * exit code, summary line, error text, trace, replay file and stored preferences. The fixture
 * writes the content, an input timeline and the player's data, and a small test component turns
 * input and randomness into traceable events. A recording has to run before a replay, because the
 * replay takes its length, seed, input and starting preferences from the recorded file. The
 * remaining tests break one ingredient at a time and check that the run fails with an exact
 * message, and where it matters that nothing was written. The content validator is run on the same
 * folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/ReplayFile.h"
#include "app/Validator.h"
#include "engine/content/Trace.h"
#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Moves by the joystick with a little engine randomness, and on its button press plays a haptic,
// stores a preference and reports a bus event: every kind of trace line comes from it.
class Wanderer final : public Component {
public:
    // Used where the scene gives no speed, as for "Other"; the Player's entry sets 3.
    float speed = 2.0f;
    // The button this object answers to. "Other" is given a name the timeline never presses, so a
    // Jump is handled by the Player alone and the counter rises by one per press, not two.
    std::string button = "Jump";
    // The names given here are the keys that scene files use and that the trace prints under
    // "components". Visiting order shows in the trace too, so swapping two lines changes the text
    // the replay test looks for.
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("speed", speed);
        v.Field("button", button);
    }
    // Puts a stored preference into the trace at the start. A replay is given no data folder, so
    // its log line can match only if the preferences came along with the recording.
    void Start() override { Log::Info("level " + std::to_string(PlayerPrefs::GetInt("LevelTemporary"))); }
    void Update() override {
        // The vertical axis drives z, so the stick moves the object over the ground and leaves its
        // height alone.
        const glm::vec3 step(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
        // With axis 1 and speed 3 a frame of 1/60 s moves the object 0.05 along x, plus a jitter
        // of at most about 0.01 from the engine's generator. The jitter makes the trace depend on
        // the seed and runs even when the stick is at rest.
        transform().Translate(
            step * speed * Time::DeltaTime() + glm::vec3(Random::Range(-0.01f, 0.01f), 0, 0), Space::World);
        for (const std::string& p : Input::Get()->ButtonPresses()) {
            if (p != button)
                continue;
            Haptics::Play(HapticPattern::LightImpact);
            // A missing key counts as 0, so the first press stores 1, the value the trace test
            // expects at frame 16.
            PlayerPrefs::SetInt("Jumps", PlayerPrefs::GetInt("Jumps") + 1);
            // Saving in the middle of the run is what lets a blocked data folder turn into a
            // failed run in the save test.
            PlayerPrefs::Save();
            Trace::Bus("JumpedEvent");
        }
    }
};

class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() {
        // A new fixture is constructed for each test, but the component registry is global to the
        // process, so the type is registered on the first construction only.
        static bool registered = false;
        if (!registered)
            ComponentRegistry::Global().Register<Wanderer>("Wanderer");
        registered = true;
        // Process id plus a running number gives each fixture its own folder, so test processes
        // running side by side do not delete each other's files. The removal below clears remains
        // of an earlier process that had the same id.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("boom-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "scenes");
        fs::create_directories(dir / "data");
        Write("content/scenes.json",
              R"({"scenes": [{"buildIndex": 0, "name": "Game", "file": "scenes/Game.json"}]})");
        // The box starts at height 3 and tilted, so that falling and landing exercise the physics
        // in a way a replay has to reproduce. The ground has a collider but no Rigidbody, so it
        // stays in place.
        Write("content/scenes/Game.json", R"({"objects": [
            {"name": "Player", "components": [{"type": "Wanderer", "speed": 3}]},
            {"name": "Other", "transform": {"position": [1, 0, 0]}, "components": [{"type": "Wanderer", "button": "Other"}]},
            {"name": "Ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
            {"name": "Box", "transform": {"position": [0, 3, 0], "rotation": [10, 20, 30]},
             "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]})");
        // Times are in seconds. Both axis changes and both presses fall inside the one-second run,
        // so the recording holds movement in two directions and two saves.
        Write("input.json", R"({"events": [{"t": 0, "axes": [1, 0]}, {"t": 0.25, "press": "Jump"},
                                          {"t": 0.5, "axes": [0, -0.5]}, {"t": 0.75, "press": "Jump"}]})");
        Write("data/prefs.json", R"({"LevelTemporary": 3})");
    }
    ~HeadlessRunTest() override { fs::remove_all(dir); }

    // Binary mode keeps the bytes as given, which the comparisons and the replay checksum rely on.
    // The parent folder must already exist, since opening a stream does not create it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so tests that care whether a file
    // exists ask the file system instead.
    std::string Read(const std::string& path) const {
        std::ifstream in(dir / path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string P(const std::string& path) const { return (dir / path).string(); }

    // Both streams are emptied first, so that the checks after a call see the output of that run
    // and nothing older.
    int Run(HeadlessOptions o) {
        out.str("");
        err.str("");
        return HeadlessRunner::Run(o, dir / "content", out, err);
    }
    HeadlessOptions Recording() const {
        HeadlessOptions o;
        o.frames = 60;
        o.dataDir = P("data");
        o.inputFile = P("input.json");
        o.recordFile = P("run.replay");
        o.traceFile = P("recorded.jsonl");
        // "Nobody" is in no scene on purpose: a watched name without an object must still give a
        // trace line, with "found" false.
        o.watch = {"Player", "Other", "Box", "Nobody"};
        o.seed = 7;
        return o;
    }
    // Length, seed, input and data folder are left unset, as they come from the replay file. The
    // watch list is not, so it must equal the recording's for the two traces to match.
    HeadlessOptions Replaying() const {
        HeadlessOptions o;
        o.replayFile = P("run.replay");
        o.traceFile = P("replayed.jsonl");
        o.watch = {"Player", "Other", "Box", "Nobody"};
        return o;
    }
    // The summary is the last line of the output; earlier lines are skipped. With no output the
    // result is empty.
    std::string LastLine() const {
        std::string s = out.str(), line;
        std::istringstream in(s);
        std::string last;
        while (std::getline(in, line))
            last = line;
        return last;
    }

    fs::path dir;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(HeadlessRunTest, RecordedRunReplaysToTheSameTraceByteForByte) {
    ASSERT_EQ(Run(Recording()), 0) << err.str();
    // The game's counters are all zero because the scene holds no enemies, coins or throws. Frame
    // count and key order are compared as text, so a new summary field has to be added here and in
    // the replay check below.
    EXPECT_EQ(LastLine(),
              R"({"frames":60,"level":0,"result":"none","kills":0,"enemies":0,"coins":0,"coinsWon":0,"stars":0,"throws":0,"stats":{"shots":0,"reflected":0,"blasts":0}})");
    const std::string recorded = Read("recorded.jsonl");
    // The recording run wrote to the player's data; the replay must not.
    const std::string dataAfterRecording = Read("data/prefs.json");
    // Shows that the recording really changed the stored data; without this, the later check that
    // the replay left the file alone would prove little.
    EXPECT_NE(dataAfterRecording.find("\"Jumps\""), std::string::npos);

    ASSERT_EQ(Run(Replaying()), 0) << err.str();
    EXPECT_EQ(LastLine(),
              R"({"frames":60,"level":0,"result":"none","kills":0,"enemies":0,"coins":0,"coinsWon":0,"stars":0,"throws":0,"stats":{"shots":0,"reflected":0,"blasts":0}})");
    const std::string replayed = Read("replayed.jsonl");
    EXPECT_EQ(recorded, replayed);
    EXPECT_EQ(Read("data/prefs.json"), dataAfterRecording);

    // Every kind of line is there, with frame and time, and the run did something.
    const auto has = [&](const std::string& s) { return recorded.find(s) != std::string::npos; };
    // t is the engine time once the frame's time is taken: the press at 0.25 s is read at the start
    // of frame 16, which ends at 16/60 s.
    EXPECT_TRUE(has(R"({"frame":0,"t":0.0,"event":"scene","buildIndex":0})")) << recorded.substr(0, 400);
    EXPECT_TRUE(has(R"("event":"log","level":"info","text":"level 3")"));  // preferences of the recording
    EXPECT_TRUE(has(R"({"frame":16,"t":0.26667,"event":"haptic","pattern":"LightImpact"})"));
    EXPECT_TRUE(has(R"({"frame":16,"t":0.26667,"event":"prefs","key":"Jumps","value":1})"));
    EXPECT_TRUE(has(R"({"frame":16,"t":0.26667,"event":"bus","name":"JumpedEvent"})"));
    EXPECT_TRUE(has(R"({"frame":60,"t":1.0,"event":"watch","name":"Nobody","found":false})"));
    EXPECT_TRUE(has(R"("event":"watch","name":"Player","active":true,"position":[)"));
    EXPECT_TRUE(has(R"("components":{"Wanderer":{"enabled":true,"speed":3.0,"button":"Jump"}})"));
    size_t lines = 0;
    for (const char c : recorded)
        lines += c == '\n';
    EXPECT_GT(lines, 240u);  // four watch lines a frame plus the events
    // The box fell onto the ground under physics and came to rest near it.
    EXPECT_TRUE(
        has(R"({"frame":1,"t":0.01667,"event":"watch","name":"Box","active":true,"position":[0.0,3.0,0.0])"));
    nlohmann::json lastBox;
    std::istringstream lines_(recorded);
    for (std::string line; std::getline(lines_, line);) {
        // The cheap text search comes first so that only the box's lines are parsed. Each match
        // replaces the previous one, leaving the box's state in the last frame.
        if (line.find(R"("name":"Box")") != std::string::npos)
            lastBox = nlohmann::json::parse(line);
    }
    EXPECT_EQ(lastBox["frame"], 60);
    const auto position = lastBox["position"];
    // Half the starting height of 3 is a loose bound: it proves the fall without tying the test to
    // the exact resting position.
    EXPECT_LT(position[1].get<double>(), 1.5);
}

TEST_F(HeadlessRunTest, AnotherSeedOrAnotherInputGivesAnotherTrace) {
    ASSERT_EQ(Run(Recording()), 0) << err.str();
    const std::string first = Read("recorded.jsonl");
    HeadlessOptions seeded = Recording();
    seeded.seed = 8;
    ASSERT_EQ(Run(seeded), 0) << err.str();
    EXPECT_NE(Read("recorded.jsonl"), first);
    // Without a timeline there are no presses and no stick movement, so the haptic, preference and
    // bus lines disappear from the trace.
    HeadlessOptions still = Recording();
    still.inputFile.clear();
    ASSERT_EQ(Run(still), 0) << err.str();
    EXPECT_NE(Read("recorded.jsonl"), first);
}

TEST_F(HeadlessRunTest, DamagedForeignOrNewerReplaysAreRefused) {
    ASSERT_EQ(Run(Recording()), 0) << err.str();
    const std::string good = Read("run.replay");
    // Parsing the untouched file directly shows that it is complete, with one input entry per
    // frame, before the damaged copies are made from it.
    ReplayFile parsed;
    std::string error;
    ASSERT_TRUE(parsed.Parse(good, "run.replay", error)) << error;
    EXPECT_EQ(parsed.frames.size(), 60u);
    EXPECT_EQ(parsed.seed, 7u);
    EXPECT_EQ(parsed.frames[0].axes, glm::vec2(1, 0));

    std::string edited = good;
    // The replaced text `"seed":7` is 8 characters long, so one digit changes and the JSON stays
    // valid. Only the checksum can reveal the edit.
    edited.replace(edited.find("\"seed\":7"), 8, "\"seed\":9");
    std::string newer = good;
    // The checksum is not renewed here either, yet the expected message is about the version. The
    // reader must therefore look at the version before the checksum, or a file from a newer build
    // would be called damaged.
    newer.replace(newer.find("\"version\":1"), 11, "\"version\":2");
    const std::pair<std::string, std::string> cases[] = {
        {good.substr(0, good.size() / 2), "run.replay: damaged (not valid JSON)"},
        {"{\"seed\": 1,", "run.replay: not a Boomblade replay (not JSON)"},
        {R"({"events": []})", "run.replay: not a Boomblade replay (no \"format\": \"boomblade-replay\")"},
        {edited, "run.replay: damaged (the checksum does not match its contents)"},
        {newer, "run.replay: replay format version 2 is not supported (this build reads version 1)"},
    };
    for (const auto& [text, expected] : cases) {
        Write("run.replay", text);
        EXPECT_EQ(Run(Replaying()), 1);
        // Each expected text begins with "run.replay", so joining it to the folder as if it were a
        // path yields the full path followed by the message.
        EXPECT_EQ(err.str(), P(expected) + "\n");
        EXPECT_EQ(out.str(), "") << "nothing may run from a refused replay";
    }
}

TEST_F(HeadlessRunTest, ContentErrorsStopTheRunBeforeItStarts) {
    Write("content/scenes/Game.json",
          R"({"objects": [{"name": "Player", "components": [{"type": "Wanderer", "speed": "quick"}]}]})");
    HeadlessOptions o = Recording();
    EXPECT_EQ(Run(o), 1);
    // The message leads to the exact value: objects[0], components[0], field speed. Paths of
    // content files are given relative to the content root.
    EXPECT_EQ(err.str(), "scenes/Game.json: /objects/0/components/0/speed: expected a number\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(dir / "run.replay"));

    // A scene given with --scene replaces the list's game scene, and its recording replays.
    const std::string mine = R"({"objects": [{"name": "Mine", "components": [{"type": "Wanderer"}]}]})";
    Write("content/scenes/mine.json", mine);
    o.sceneFile = P("content/scenes/mine.json");
    o.watch = {"Mine"};
    ASSERT_EQ(Run(o), 0) << err.str();
    EXPECT_NE(Read("recorded.jsonl").find(R"("event":"watch","name":"Mine","active":true)"),
              std::string::npos);
    HeadlessOptions again = Replaying();
    again.watch = {"Mine"};
    ASSERT_EQ(Run(again), 0) << err.str();
    EXPECT_EQ(Read("replayed.jsonl"), Read("recorded.jsonl"));
}

// A replay names only scenes of the content folder, so recording any other scene is refused before
// a file is written; without --record such a scene plays.
TEST_F(HeadlessRunTest, RecordingASceneFromOutsideTheContentFolderIsRefusedUpFront) {
    Write("mine.json", R"({"objects": [{"name": "Mine", "components": [{"type": "Wanderer"}]}]})");
    HeadlessOptions o = Recording();
    o.sceneFile = P("mine.json");
    // Code 2 marks a request refused for its options, apart from the 1 that the failed runs in
    // these tests return.
    EXPECT_EQ(Run(o), 2);
    // Both sides are cut to 60 characters because the text holds a temporary path of varying
    // length. The end of the message is checked separately below.
    EXPECT_EQ(err.str().substr(0, 60), ("--record: the scene '" + P("mine.json") + "' is not a file of").substr(0, 60));
    EXPECT_NE(err.str().find("; a recording can be replayed only from a scene inside it\n"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "");
    // The lock file is in the list because its absence shows that the refusal came before the data
    // folder was taken.
    for (const char* written : {"run.replay", "recorded.jsonl", "data/.lock"})
        EXPECT_FALSE(fs::exists(dir / written)) << written;
    EXPECT_EQ(Read("data/prefs.json"), R"({"LevelTemporary": 3})");
    o.recordFile.clear();
    EXPECT_EQ(Run(o), 0) << err.str();
}

TEST_F(HeadlessRunTest, ASecondGameOnTheDataFolderOrAFailedSaveIsAFailedRun) {
    {
        // Holds the folder the way a second running game would. The lock goes when the block ends,
        // so the next run gets past it and reaches the failing save.
        DataFolderLock other;
        std::string why;
        ASSERT_TRUE(other.Acquire(P("data"), why)) << why;
        EXPECT_EQ(Run(Recording()), 1);
        EXPECT_EQ(err.str(), P("data") + ": in use by another Boomblade (one game per data folder)\n");
        EXPECT_EQ(out.str(), "");
    }
    // The Jump press saves; a folder where the save's temporary file goes makes that save fail.
    fs::create_directories(dir / "data" / ("prefs.json.tmp-" + std::to_string(::getpid())));
    EXPECT_EQ(Run(Recording()), 1);
    EXPECT_EQ(err.str(), P("data/prefs.json") + ": progress could not be saved\n");
    EXPECT_EQ(Read("data/prefs.json"), R"({"LevelTemporary": 3})") << "the stored file is as it was";
}

TEST_F(HeadlessRunTest, BadInputTimelineIsNamedWithItsPlace) {
    // An axis value of 2 lies outside -1 to 1. It is refused with its place in the file and not
    // clamped.
    Write("input.json", R"({"events": [{"t": 0, "axes": [2, 0]}]})");
    EXPECT_EQ(Run(Recording()), 1);
    EXPECT_EQ(err.str(), P("input.json") + ": /events/0/axes: expected values in -1 … 1\n");
}

TEST_F(HeadlessRunTest, ValidateReportsEveryBadFileAndRefusesPathsOutsideTheRoot) {
    Write("content/scenes/Bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
    Write("content/broken.json", "{");
    Write("outside.json", "{}");
    std::ostringstream vout, verr;
    // An empty path list means the whole content root. The four files are scenes.json, Game.json,
    // Bad.json and broken.json; outside.json lies above the root and is not counted.
    EXPECT_EQ(Validator::Run({}, dir / "content", vout, verr), 1);
    EXPECT_NE(verr.str().find("scenes/Bad.json: /objects/0/components/0/type: unknown component type 'Nope'"),
              std::string::npos)
        << verr.str();
    EXPECT_NE(verr.str().find("broken.json: not valid JSON"), std::string::npos) << verr.str();
    EXPECT_EQ(vout.str(), "validate: 4 files checked, 2 errors\n");

    std::ostringstream out2, err2;
    // Naming one good file gives 0 although its neighbours are broken, so only what was asked for
    // is checked.
    EXPECT_EQ(Validator::Run({P("content/scenes/Game.json")}, dir / "content", out2, err2), 0) << err2.str();
    std::ostringstream out3, err3;
    EXPECT_EQ(Validator::Run({P("outside.json")}, dir / "content", out3, err3), 1);
    EXPECT_NE(err3.str().find(P("outside.json") + ": outside the content root"), std::string::npos)
        << err3.str();
}
