// Files made to break the readers: each is refused with the file, the place and what is wrong, and
// nothing escapes as an exception, hangs or runs.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/ReplayFile.h"
#include "app/Validator.h"
#include "engine/content/ContentSchema.h"

namespace fs = std::filesystem;

namespace {

// Drives the headless runner and the validator with broken timelines, replays, scenes, templates
// and component fields, then compares the exit code and the text on the error stream. The fixture
// builds a fresh folder with a small working content root, so a test overwrites or adds just the
// files it wants broken. Headless and Validate empty the two shared streams before they run, so an
// expectation sees the latest call alone and has to come before the next one. Replay cases edit
// the text of a good recording and mostly seal it again, which lets the reader get past the
// checksum to the field under test.
class HostileInputTest : public ::testing::Test {
protected:
    HostileInputTest() {
        // Process id and counter together keep folders apart, both between test processes running
        // side by side and between fixtures within one process.
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("boom-hostile-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so a folder left by a run that died is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir / "content" / "scenes");
        Write("content/scenes.json",
              R"({"scenes": [{"buildIndex": 0, "name": "Game", "file": "scenes/Game.json"}]})");
        Write("content/scenes/Game.json", R"({"objects": [{"name": "Ground"}]})");
    }
    ~HostileInputTest() override { fs::remove_all(dir); }

    void Write(const std::string& path, const std::string& text) {
        // An ofstream does not create folders, so they are made first. The stream is a temporary
        // that closes at the end of its statement, so the file is complete before a reader opens
        // it.
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << text;
    }
    std::string P(const std::string& path) const { return (dir / path).string(); }

    // The options come by value, so setting dataDir leaves the caller's copy alone. The data
    // folder lies inside the test folder and goes away with it.
    int Headless(HeadlessOptions o) {
        out.str("");
        err.str("");
        o.dataDir = P("data");
        return HeadlessRunner::Run(o, dir / "content", out, err);
    }
    // Mistakes inside content files are reported relative to the content root, as
    // scenes/Game.json, while a path refused as a whole is reported as it was given.
    int Validate(std::vector<std::string> paths) {
        out.str("");
        err.str("");
        return Validator::Run(paths, dir / "content", out, err);
    }

    // A replay that passes the checksum: the text with its checksum made to match again.
    static std::string Sealed(const std::string& text) {
        // The ordered kind of json keeps the keys in their written order. The plain kind would
        // sort them, and the hash would be taken over a different text.
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
        doc.erase("checksum");
        // The start value and the multiplier have to agree with the replay's own checksum, or
        // every sealed case would stop there. The product wraps at 64 bits by design.
        uint64_t h = 1469598103934665603ULL;
        // Read as unsigned char, since a signed byte above 127 would be sign-extended and flip the
        // upper bits of the hash.
        for (const unsigned char c : doc.dump())
            h = (h ^ c) * 1099511628211ULL;
        // Sixteen hex digits and the closing null; the format pads a small hash with leading
        // zeros.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        doc["checksum"] = hex;
        return doc.dump();
    }
    // Changes the first match only. A missing match fails the test, because an unedited recording
    // would otherwise go on as if it were the broken one.
    static std::string Replace(std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(HostileInputTest, InputTimelinesAndReplaysAreRefusedWithTheReason) {
    ReplayFile recorded;
    // The order matters: the expected places /prefs/0/int and /prefs/1/float count on it. 0.5 is
    // exact in binary, so it is written as 0.5 and Replace can find it.
    recorded.prefs = {{"LevelTemporary", 5}, {"Volume", 0.5f}};
    recorded.frames.resize(3);
    const std::string good = recorded.Serialize();
    // The brackets balance, so the text is valid JSON and depth is the only reason to refuse it. A
    // reader that recursed once per level could run out of stack here.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    struct Case {
        const char* kind;  // "input" or "replay"
        std::string text;
        // Compared as a prefix, since some messages go on with a path or a reason. Empty means the
        // file is accepted and the run must exit with 0.
        std::string expected;  // after "<file>: "
    };
    // The numbers sit just where a careless conversion would go wrong. 1e400 overflows a double,
    // so parsing fails, while 1e300 fits and must be caught by the field's range. 4294967298 is
    // 2^32 + 2 and would become 2 if cut to 32 bits; 1e39 is beyond a float's largest value, about
    // 3.4e38; 18446744073709551615 would turn into -1 as a signed 64-bit number.
    const Case cases[] = {
        {"input", R"({"events": [{"t": 1e400, "axes": [0, 0]}]})",
         "not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
        {"input", R"({"events": [{"t": 0, "axes": [1e400, 0]}]})",
         "not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
        {"input", R"({"events": [{"t": 0, "axes": [1e300, 0]}]})", "/events/0/axes: expected values in -1 … 1"},
        {"input", R"({"events": [{"t": 1e300, "press": "Jump"}]})", ""},
        {"input", "{\"events\": " + deep + "}", "nested deeper than 8 levels"},
        {"replay", "{\"format\":\"boomblade-replay\",\"input\":" + deep + "}",
         "damaged (nested deeper than a replay is)"},
        {"replay", deep, "not a Boomblade replay (nested deeper than a replay is)"},
        {"replay", Replace(good, "\"version\":1", "\"version\":1,"), "damaged (not valid JSON)"},
        {"replay", Sealed(Replace(good, "\"int\":5", "\"int\":4294967298")),
         "/prefs/0/int: expected a whole number -2147483648 … 2147483647"},
        {"replay", Sealed(Replace(good, "\"int\":5", "\"int\":-2147483649")),
         "/prefs/0/int: expected a whole number -2147483648 … 2147483647"},
        {"replay", Sealed(Replace(good, "\"float\":0.5", "\"float\":1e39")),
         "/prefs/1/float: expected a number within a float's range"},
        {"replay", Sealed(Replace(good, "[0.0,0.0]", "[1e300,0.0]")), "/input/0: expected axes in -1 … 1"},
        {"replay", Sealed(Replace(good, "\"clockStart\":639028224000000000", "\"clockStart\":18446744073709551615")),
         "/clockStart: expected UTC ticks since 0001-01-01, up to the year 9999"},
        {"replay", Sealed(Replace(good, "\"scene\":\"\"", "\"scene\":\"/etc/passwd\"")),
         "/scene: '/etc/passwd' is not a file of the content folder (outside the content root "},
        {"replay", Sealed(Replace(good, "\"scene\":\"\"", "\"scene\":\"" + P("content/../elsewhere.json") + "\"")),
         "/scene: '" + P("content/../elsewhere.json") + "' is not a file of the content folder ("},
    };
    // A real scene beside the content folder, so the refusal is about its place and not its
    // absence. Its path with content/.. starts with the content root's text, which a plain prefix
    // comparison would accept.
    Write("elsewhere.json", R"({"objects": []})");
    for (const Case& c : cases) {
        const bool input = std::string(c.kind) == "input";
        const std::string file = input ? "t.json" : "r.replay";
        Write(file, c.text);
        HeadlessOptions o;
        if (input) {
            o.inputFile = P(file);
            // Two frames are enough: the accepted timeline's event at 1e300 never comes due.
            o.frames = 2;
        } else {
            o.replayFile = P(file);
        }
        const int code = Headless(o);
        if (c.expected.empty()) {
            EXPECT_EQ(code, 0) << err.str();
            continue;
        }
        EXPECT_EQ(code, 1) << c.expected;
        // The 2 counts the colon and space after the file name. If the message is shorter, substr
        // returns what there is and the comparison fails.
        EXPECT_EQ(err.str().substr(0, P(file).size() + 2 + c.expected.size()), P(file) + ": " + c.expected)
            << err.str();
        EXPECT_EQ(out.str(), "") << "nothing runs from a refused file";
    }
}

TEST_F(HostileInputTest, FilesThatAreNotRegularAreRefusedWithoutReadingThem) {
    // Reading /dev/zero never reaches an end. The link has an ordinary name, so only the type of
    // its target gives it away.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    fs::create_directories(dir / "folder.json");
    for (const char* name : {"zero.json", "folder.json"}) {
        HeadlessOptions timeline;
        timeline.inputFile = P(name);
        timeline.frames = 1;
        EXPECT_EQ(Headless(timeline), 1);
        EXPECT_EQ(err.str(), P(name) + ": not a regular file\n");
        HeadlessOptions replay;
        replay.replayFile = P(name);
        EXPECT_EQ(Headless(replay), 1);
        EXPECT_EQ(err.str(), P(name) + ": not a regular file\n");
    }
}

TEST_F(HostileInputTest, InstancingIsBoundedSoADoublingTemplateFailsFast) {
    // Each template holds two instances of the next: 2^25 objects if nothing stopped it.
    for (int k = 0; k < 25; ++k) {
        const std::string next = "t" + std::to_string(k + 1) + ".prefab.json";
        Write("content/t" + std::to_string(k) + ".prefab.json",
              R"({"root": {"name": "T", "children": [{"instance": ")" + next + R"("}, {"instance": ")" + next + R"("}]}})");
    }
    Write("content/t25.prefab.json", R"({"root": {"name": "Leaf"}})");
    Write("content/scenes/Game.json", R"({"objects": [{"instance": "t0.prefab.json"}]})");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Validate({P("content/scenes/Game.json")}), 1);
    // A template tk makes 2^(26-k) - 1 objects: 1 for t25, 3 for t24, 65535 for t10. In t9 the
    // root and its first child come to 65536, and the second child would bring 131071, so the
    // limit is passed at /root/children/1.
    EXPECT_NE(err.str().find("t9.prefab.json: /root/children/1: the file makes more than 100000 objects here"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("scenes/Game.json: /objects/0/instance: template 't0.prefab.json' has errors"),
              std::string::npos)
        << err.str();
    // The same content has to stop a headless run too, not only the validator.
    EXPECT_EQ(Headless([] {
                  HeadlessOptions o;
                  o.frames = 1;
                  return o;
              }()),
              1);
    EXPECT_NE(err.str().find("more than 100000 objects"), std::string::npos);
    // A loose bound, only to tell "stopped" from "ran until memory ran out".
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

    std::string many = R"({"objects": [)";
    for (int i = 0; i < 200'000; ++i)
        many += std::string(i ? "," : "") + R"({"name": "O"})";
    Write("content/scenes/Many.json", many + "]}");
    EXPECT_EQ(Validate({P("content/scenes/Many.json")}), 1);
    // Index 100000 is the 100001st object, the first one over the limit. Comparing the whole
    // stream also shows that the objects after it add no further errors.
    EXPECT_EQ(err.str(), "scenes/Many.json: /objects/100000: the file makes more than 100000 objects here, its "
                         "template instances counted with what they copy\n");
}

TEST_F(HostileInputTest, CountsAndRadiiOutsideTheirRangeAreRefusedAtTheirField) {
    struct Case {
        std::string component;  // one component of the scene's only object
        std::string expected;   // after "scenes/Game.json: /objects/0/components/0"
    };
    // The amount is passed as JSON text, so a case can also put a quoted string where the number
    // belongs.
    const auto pool = [](const std::string& amount) {
        return R"({"type": "Pool", "itemsToPool": [{"objectToPool": null, "amountToPool": )" + amount + "}]}";
    };
    const Case cases[] = {
        {pool("-1"), "/itemsToPool/0/amountToPool: expected an integer from 0 to 10000, not -1"},
        {pool("2147483647"), "/itemsToPool/0/amountToPool: expected an integer from 0 to 10000, not 2147483647"},
        {R"({"type": "UIPool", "itemsToPool": [{"amountToPool": -3}]})",
         "/itemsToPool/0/amountToPool: expected an integer from 0 to 10000, not -3"},
        {R"({"type": "SphereCollider", "radius": -0.1})", "/radius: expected a number of at least 0, not -0.1"},
        {R"({"type": "CapsuleCollider", "height": -2})", "/height: expected a number of at least 0, not -2"},
        {R"({"type": "NavMeshAgent", "radius": -1})", "/radius: expected a number of at least 0, not -1"},
        {R"({"type": "NavMeshSurface", "agentRadius": -1})", "/agentRadius: expected a number of at least 0, not -1"},
        {R"({"type": "ParticleSystem", "settings": {"shapeRadius": -1}})",
         "/settings/shapeRadius: expected a number of at least 0, not -1"},
        {R"({"type": "ParticleSystem", "settings": {"maxParticles": 2000000000}})",
         "/settings/maxParticles: expected an integer from 0 to 100000, not 2000000000"},
        {R"({"type": "ParticleSystem", "settings": {"bursts": [{"time": 0, "count": -10}]}})",
         "/settings/bursts/0/count: expected an integer of at least 0, not -10"},
        // A value of the wrong type is reported as before, once.
        {pool("\"many\""), "/itemsToPool/0/amountToPool: expected an integer"},
    };
    for (const Case& c : cases) {
        Write("content/scenes/Game.json", R"({"objects": [{"name": "O", "components": [)" + c.component + "]}]}");
        const std::string expected = "scenes/Game.json: /objects/0/components/0" + c.expected + "\n";
        EXPECT_EQ(Validate({P("content/scenes/Game.json")}), 1) << c.component;
        // Whole-text equality: one bad field gives exactly one line.
        EXPECT_EQ(err.str(), expected);
        HeadlessOptions o;
        o.frames = 1;
        EXPECT_EQ(Headless(o), 1) << c.component;
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
    }
    // The bounds hold in asset files too, and the schema says them.
    Write("content/particles/p.particles.json", R"({"shapeRadius": -1, "duration": 0.5})");
    // In an asset file the settings are the document itself, so the place is /shapeRadius with no
    // /settings before it.
    EXPECT_EQ(Validate({P("content/particles/p.particles.json")}), 1);
    EXPECT_EQ(err.str(), "particles/p.particles.json: /shapeRadius: expected a number of at least 0, not -1\n");
    // Held by value: Build returns a temporary, and a reference into it would dangle after this
    // statement.
    const nlohmann::ordered_json schema = ContentSchema::Build()["$defs"];
    EXPECT_EQ(schema["fields.SphereCollider"]["properties"]["radius"]["minimum"], 0.0);
    const auto& amount = schema["fields.Pool"]["properties"]["itemsToPool"]["items"]["properties"]["amountToPool"];
    EXPECT_EQ(amount["minimum"], 0);
    EXPECT_EQ(amount["maximum"], 10000);
}

TEST_F(HostileInputTest, ValidateThatChecksNothingIsNotASuccess) {
    fs::create_directories(dir / "content" / "empty");
    fs::create_directories(dir / "outside");
    Write("outside/a.json", "{}");
    // The link lies inside the content folder by name but leads out of it. The target holds a
    // file, so the refusal cannot be put down to an empty folder.
    fs::create_directory_symlink(dir / "outside", dir / "content" / "link");
    const std::pair<std::string, std::string> cases[] = {
        {P("content/empty"), P("content/empty") + ": no content files to check"},
        {P("content/link"), P("content/link") + ": outside the content root "},
        {P("outside"), P("outside") + ": outside the content root "},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(Validate({path}), 1) << path;
        EXPECT_EQ(err.str().substr(0, expected.size()), expected) << err.str();
    }
}

}  // namespace
