// The campaign's balance guard, on the game's own content: a few levels through the bot's skills, a
// few seeds each. A level that the expert can no longer win, or that a play holding the joystick
// forward wins, fails here before the full `boomblade balance` table is made again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ScenarioRun.h"

using nlohmann::json;

namespace {

class BalanceTest : public ::testing::Test {
protected:
    json Play(int level, const std::string& skill, uint64_t seed) {
        std::ofstream(folder.path / "data" / "prefs.json") << json{{"LevelTemporary", level}}.dump() << "\n";
        const scenario::HeadlessResult r = scenario::RunHeadless(scenario::BotPlay(folder.path / "data", skill, seed, 150.0));
        EXPECT_EQ(r.code, 0) << r.err;
        return r.summary;
    }
    scenario::RunFolder folder{"boom-balance"};
};

// A hand-made level, a generated one and a boss level of each block of six, and endless ones; in
// level 59 the expert (seed 2) used to throw for ever at an enemy pressed into a wall.
TEST_F(BalanceTest, TheExpertWinsAndRunningForwardLoses) {
    for (const int level : {4, 6, 11, 14, 18, 22, 24, 26, 59}) {
        SCOPED_TRACE("level " + std::to_string(level));
        for (const uint64_t seed : {1u, 2u}) {
            const json expert = Play(level, "random", seed);
            EXPECT_EQ(expert.value("result", ""), "won") << "seed " << seed << ": " << expert.dump();
        }
        const json forward = Play(level, "forward", 1);
        EXPECT_NE(forward.value("result", ""), "won") << forward.dump();
    }
}

// A slow player decides only every reaction delay; its time budgets must still run on the time of
// play. In levels 26 and 38 a novice whose coin budget ran on frame time kept walking at a coin it
// could not reach until the run timed out.
TEST_F(BalanceTest, TheNoviceEndsThePlayRatherThanTimingOut) {
    for (const int level : {26, 38}) {
        const json novice = Play(level, "novice", 1);
        EXPECT_NE(novice.value("result", "none"), "none") << "level " << level << ": " << novice.dump();
    }
}

}  // namespace
