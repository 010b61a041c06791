// The session reports of the real game scene, headless: a first launch that wins level 1 and
// continues to level 2 (a scene reload) before it quits, then a second launch on the same data.
// The trace, the stored quit moment and the analytics journal must tell the same story.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ScenarioRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Report {
    std::string kind, name;
    double value;
    bool operator==(const Report&) const = default;
};
void PrintTo(const Report& r, std::ostream* os) {
    *os << r.kind << " " << r.name << " = " << r.value;
}

class SessionReportsTest : public ::testing::Test {
protected:
    // Runs the game for `seconds` and returns its analytics reports in the trace.
    std::vector<Report> Run(double seconds, const json& timeline) {
        std::ofstream(dir / "input.json") << timeline.dump();
        HeadlessOptions o;
        o.seconds = seconds;
        o.frames = static_cast<uint64_t>(seconds * 60.0 + 0.5);
        o.dataDir = (dir / "data").string();
        o.traceFile = (dir / "trace.jsonl").string();
        o.inputFile = (dir / "input.json").string();
        const scenario::HeadlessResult run = scenario::RunHeadless(o);
        EXPECT_EQ(run.code, 0) << run.err;
        std::vector<Report> out;
        std::ifstream trace(o.traceFile);
        for (std::string line; std::getline(trace, line);) {
            const json l = json::parse(line);
            if (l.value("event", "") == "analytics")
                out.push_back({l["kind"], l["name"], l["value"]});
        }
        return out;
    }
    std::vector<Report> Journal() const {
        std::vector<Report> out;
        std::ifstream in(dir / "data" / "varnel" / "journal.jsonl");
        uint64_t seq = 0;
        for (std::string line; std::getline(in, line);) {
            const json l = json::parse(line);
            EXPECT_EQ(l["seq"], ++seq);
            const bool progression = l["kind"] == "progression";
            out.push_back({progression ? l["status"] : "Design", l["name"], progression ? l["score"] : l["value"]});
        }
        return out;
    }

    scenario::RunFolder folder{"boom-session"};
    const fs::path& dir = folder.path;
};

}  // namespace

TEST_F(SessionReportsTest, ALaunchReportsItsWholeSessionAndTheNextOneIsNoFirstLaunch) {
    std::ofstream(dir / "data" / "prefs.json") << R"({"LevelTemporary": 1})";
    std::ifstream in(scenario::SourceDir() / "tests" / "scenario" / "win_level1.input.json");
    json timeline = json::parse(in);
    timeline["events"].push_back({{"t", 12.5}, {"press", "ContinueButton"}});

    const std::vector<Report> first = Run(13.5, timeline);
    // Initialised in the first frame, quit 13.5 s in: the checker of the reloaded scene reports the
    // whole session, not the second since the reload.
    const std::vector<Report> expected = {{"Design", "GameLaunched", 0},
                                          {"Design", "Session:1:Started", 0},
                                          {"Start", "Level 00001", 0},
                                          {"Complete", "Level 00001", 0},
                                          {"Design", "Session:1:Played", 13}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(Journal(), expected);
    std::ifstream prefsFile(dir / "data" / "prefs.json");
    const json prefs = json::parse(prefsFile);
    EXPECT_EQ(prefs.value("GameAlreadyLaunched", 0), 1);
    ASSERT_TRUE(prefs.contains("ClosingTime"));
    EXPECT_EQ(prefs["ClosingTime"].get<std::string>().front(), '-') << "bit 63 is set";

    const std::vector<Report> second = Run(2.0, json{{"events", json::array()}});
    const std::vector<Report> expectedSecond = {{"Design", "Session:1:Started", 0},
                                                {"Design", "Session:1:Played", 1}};
    EXPECT_EQ(second, expectedSecond);
    std::vector<Report> both = expected;
    both.insert(both.end(), expectedSecond.begin(), expectedSecond.end());
    EXPECT_EQ(Journal(), both) << "kept for an endpoint, numbered on";
}
