// Looking at a play must not change it: a run traced, watched, profiled or recorded plays the same
// game as the plain run of the same seed, and so does the replay of the recording. The runs share
// one process, one after another, so that state left behind by one of them (a trace observer, a
// writer, a random stream) shows as a difference in the next.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "ScenarioRun.h"

using nlohmann::json;

namespace {

struct Looker {
    const char* name;
    std::function<void(HeadlessOptions&, const std::filesystem::path&)> set;
};

class TracedRunTest : public ::testing::Test {
protected:
    HeadlessOptions Bot(int level, const std::string& skill, uint64_t seed) {
        std::ofstream(folder.path / "data" / "prefs.json", std::ios::trunc)
            << json{{"LevelTemporary", level}, {"GameAlreadyLaunched", 1}}.dump() << "\n";
        return scenario::BotPlay(folder.path / "data", skill, seed, 150.0);
    }
    static json Play(const HeadlessOptions& o) {
        const scenario::HeadlessResult r = scenario::RunHeadless(o);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.summary;
    }
    scenario::RunFolder folder{"boom-traced"};
};

// An endless level with gun and rocket enemies through the varied bot (a traced play of it was once
// reported to end with other kills than the plain one), and a campaign level of splits and chases
// through the expert.
TEST_F(TracedRunTest, TracingWatchingProfilingOrRecordingLeavesThePlayAsItIs) {
    const std::vector<Looker> lookers = {
        {"trace", [](HeadlessOptions& o, const auto& dir) { o.traceFile = (dir / "run.jsonl").string(); }},
        {"trace and watch",
         [](HeadlessOptions& o, const auto& dir) {
             o.traceFile = (dir / "run.jsonl").string();
             o.watch = {"Player", "Lightsaber"};
         }},
        {"profile", [](HeadlessOptions& o, const auto& dir) { o.profileFile = (dir / "run.profile").string(); }},
        {"record", [](HeadlessOptions& o, const auto& dir) { o.recordFile = (dir / "run.replay").string(); }},
    };
    struct Case {
        int level;
        const char* skill;
        uint64_t seed;
    };
    for (const Case c : {Case{50, "random", 1}, Case{3, "expert", 7}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.skill + " seed " + std::to_string(c.seed));
        const json plain = Play(Bot(c.level, c.skill, c.seed));
        ASSERT_TRUE(plain.is_object()) << plain.dump();
        ASSERT_GT(plain.value("kills", 0), 0) << plain.dump();
        for (const Looker& looker : lookers) {
            HeadlessOptions o = Bot(c.level, c.skill, c.seed);
            looker.set(o, folder.path);
            EXPECT_EQ(Play(o), plain) << "with " << looker.name;
        }
        EXPECT_EQ(Play(Bot(c.level, c.skill, c.seed)), plain) << "plain again, after the others";

        HeadlessOptions replay;
        replay.replayFile = (folder.path / "run.replay").string();
        EXPECT_EQ(Play(replay), plain) << "the replay of the recording";
    }
}

}  // namespace
