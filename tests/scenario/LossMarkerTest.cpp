// The moment of a loss reads: the loss marker stands where what touched the player was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ScenarioRun.h"

using nlohmann::json;

// An early throw on level 3 leaves the player to the pursuing group: hidden through the play, the
// marker shows from the frame of the loss, next to the player (a touch), and stays put.
TEST(LossMarkerTest, ALossShowsTheMarkerWhereThePlayerWasTouched) {
    scenario::RunFolder folder("boom-loss");
    std::ofstream(folder.path / "data" / "prefs.json") << R"({"LevelTemporary": 3})" << "\n";
    std::ofstream(folder.path / "input.json")
        << R"({"events": [{"t": 0.5, "axes": [0, 1]}, {"t": 1.0, "axes": [0, 0]}]})";
    HeadlessOptions o;
    o.frames = 600;
    o.dataDir = (folder.path / "data").string();
    o.inputFile = (folder.path / "input.json").string();
    o.traceFile = (folder.path / "trace.jsonl").string();
    o.watch = {"LossMarker", "Player"};
    const scenario::HeadlessResult r = scenario::RunHeadless(o);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.summary.value("result", ""), "lost") << r.summary.dump();

    std::ifstream trace(o.traceFile);
    int lossFrame = -1, firstShown = -1;
    json markerAtLoss, playerAtLoss, lastMarker;
    json player;
    for (std::string line; std::getline(trace, line);) {
        const json l = json::parse(line);
        if (l.value("event", "") == "bus" && l.value("name", "") == "GameFinishedEvent" && lossFrame < 0)
            lossFrame = l.value("frame", -1);
        if (l.value("event", "") != "watch")
            continue;
        if (l.value("name", "") == "Player") {
            player = l;
            continue;
        }
        if (l.value("active", false) && firstShown < 0) {
            firstShown = l.value("frame", -1);
            markerAtLoss = l;
            playerAtLoss = player;
        }
        lastMarker = l;
    }
    ASSERT_GE(firstShown, 0) << "the marker never showed";
    EXPECT_LE(firstShown, lossFrame) << "shown when the loss is decided, before the bus delivers it";
    EXPECT_GE(firstShown, lossFrame - 1);
    const auto at = markerAtLoss["position"].get<std::vector<float>>();
    const auto p = playerAtLoss["position"].get<std::vector<float>>();
    EXPECT_LT(std::hypot(at[0] - p[0], at[2] - p[2]), 2.5f) << "a touch happens next to the player";
    EXPECT_NEAR(at[1], p[1], 1e-3f) << "on the player's floor";
    EXPECT_EQ(lastMarker["position"], markerAtLoss["position"]) << "it stays where the touch was";
    EXPECT_TRUE(lastMarker.value("active", false));
}
