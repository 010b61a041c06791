// The session checker under a fixed clock and a fixed zone: first launch, time away across quits
// (east and west of UTC, across a daylight-saving change), time played, and scene reloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "engine/core/Clock.h"
#include "engine/core/Core.h"
#include "engine/core/FixedTimeZone.h"
#include "engine/prefs/PlayerPrefs.h"
#include "flow/FlowTypes.h"
#include "flow/VarnelChecker.h"
#include "sdk/varnel/Varnel.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

UtcTime Utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return UtcTime(sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s});
}
LocalTime Local(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0) {
    return LocalTime(local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s});
}

// One launch of the game after another, on one data folder, under a clock the test moves.
class VarnelCheckerTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFlowTypes(); }
    void TearDown() override { engine.reset(); }

    // Starts the application at `now` in `zone`: prefs from disk, the SDK, a scene with a checker.
    void Launch(UtcTime now, const FixedTimeZone& zone, bool withChecker = true) {
        engine.reset();
        engine = std::make_unique<Engine>();
        clock = &engine->AddSystem(std::make_unique<Clock>());
        clock->SetFixed(now);
        clock->SetZone(std::make_unique<FixedTimeZone>(zone));
        engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.string()));
        sdk = &engine->AddSystem(std::make_unique<Varnel>());
        engine->AddSceneToBuild(0, "Game", [withChecker](Scene& s) {
            if (withChecker)
                s.CreateObject("VarnelChecker").AddComponent<VarnelChecker>();
        });
        engine->LoadSceneImmediately(0);
    }
    void Frame() { engine->Tick(1.0f / 60.0f); }
    void Quit() { engine->Quit(); }

    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        for (const VarnelReport& r : sdk->Reports())
            out.push_back(r.name + "=" + std::to_string(static_cast<int>(r.value)));
        return out;
    }

    TestFolder folder{"boomblade-checker"};
    const std::filesystem::path& dataDir = folder.path;
    std::unique_ptr<Engine> engine;
    Clock* clock = nullptr;
    Varnel* sdk = nullptr;
    FixedTimeZone utc{0s};
};

}  // namespace

TEST_F(VarnelCheckerTest, FirstLaunchIsReportedOnceEverAndStoredAtOnce) {
    Launch(Utc(2026, 12, 24, 10), utc);
    EXPECT_TRUE(Reports().empty()) << "nothing before the SDK is initialised";
    Frame();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"GameLaunched=0", "Session:1:Started=0"}));
    EXPECT_TRUE(VarnelChecker::Instance->isInitialized);
    // Already on disk (saved in that frame, written off it): a crash now must not report a second
    // first launch.
    ASSERT_TRUE(PlayerPrefs::Get()->WaitForSaves());
    EXPECT_EQ(PlayerPrefs(dataDir.string()).Values().count("GameAlreadyLaunched"), 1u);
    clock->Advance(42s);
    Quit();
    EXPECT_EQ(Reports().back(), "Session:1:Played=42");

    for (int launch = 0; launch < 2; ++launch) {
        Launch(Utc(2026, 12, 25 + launch, 10), utc);
        Frame();
        Frame();
        Quit();
        for (const std::string& r : Reports())
            EXPECT_EQ(r.find("GameLaunched"), std::string::npos) << r;
    }
}

TEST_F(VarnelCheckerTest, PlayedTimeIsTheWholeSecondsSinceTheInitialisation) {
    Launch(Utc(2026, 12, 24, 10), utc);
    clock->Advance(5s);  // start-up before the SDK is ready does not count
    Frame();
    clock->Advance(1h + 2min + 3s + 900ms);
    Frame();
    Quit();
    EXPECT_EQ(Reports().back(), "Session:1:Played=3723");
}

TEST_F(VarnelCheckerTest, ClosingTimeReadsBackAsTheSameLocalMomentAndGivesTheTimeAway) {
    const UtcTime quitAt = Utc(2026, 10, 24, 23, 50, 10);
    struct Case {
        const char* name;
        FixedTimeZone zone;
    };
    const std::vector<Case> cases = {
        {"east", FixedTimeZone(9h)},
        {"west", FixedTimeZone(-5h - 30min)},
        // Summer time ends a day after the quit (+2 h to +1 h): the stored moment keeps its own offset.
        {"dst-end", FixedTimeZone(2h).ChangeAt(Utc(2026, 10, 25, 1), 1h)},
        // West of UTC, summer time begins in between (-5 h to -4 h).
        {"dst-start-west", FixedTimeZone(-5h).ChangeAt(Utc(2026, 10, 25, 7), -4h)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Clear();
        Launch(quitAt - 10min, c.zone);
        Frame();
        clock->SetFixed(quitAt);
        Quit();
        const LocalTime localAtQuit = LocalTime((quitAt + c.zone.OffsetAt(quitAt)).time_since_epoch());

        Launch(quitAt + days{2} + 7min + 59s, c.zone);
        Frame();
        ASSERT_TRUE(VarnelChecker::Instance->LocalClosingTime());
        EXPECT_EQ(*VarnelChecker::Instance->LocalClosingTime(), localAtQuit);
        EXPECT_EQ(Reports(), (std::vector<std::string>{"Session:1:Started=2887"}));
    }
}

TEST_F(VarnelCheckerTest, PackedLocalDatesMatchHandComputedValues) {
    struct Case {
        LocalTime local;
        seconds offset;
        int64_t packed;
    };
    // UTC ticks since 0001-01-01 with bit 63 set; before year one's first UTC moment 2^62 is added.
    const std::vector<Case> cases = {
        {Local(2026, 12, 24, 19), 9h, -8584035004854775808},        // 10:00 UTC
        {Local(2026, 3, 29, 1, 30), -5h, -8584268410854775808},     // 06:30 UTC
        {Local(1, 1, 1, 0, 30), 1h, -4611686036427387904},          // 30 minutes before year one, UTC
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VarnelChecker::PackLocalDate(c.local, c.offset), c.packed);
        const std::optional<UtcTime> back = VarnelChecker::UnpackLocalDate(c.packed);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->time_since_epoch(), (c.local - c.offset).time_since_epoch());
    }
    EXPECT_FALSE(VarnelChecker::UnpackLocalDate(639337032000000000));  // plain ticks, not a local date
}

TEST_F(VarnelCheckerTest, AnUnreadableClosingTimeCountsAsNoTimeAway) {
    for (const char* stored : {"yesterday", "12abc", "639337032000000000", ""}) {
        SCOPED_TRACE(stored);
        Launch(Utc(2026, 12, 24, 10), utc);
        PlayerPrefs::SetString("ClosingTime", stored);
        MemoryLogSink log;
        Frame();
        EXPECT_EQ(Reports().back(), "Session:1:Started=0");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "ClosingTime"));
    }
}

TEST_F(VarnelCheckerTest, AClockSetBackGivesNoTimeAwayRatherThanANegativeOne) {
    Launch(Utc(2026, 12, 24, 10), utc);
    Frame();
    Quit();
    Launch(Utc(2026, 12, 24, 9), utc);
    Frame();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Session:1:Started=0"}));
}

TEST_F(VarnelCheckerTest, ACheckerOfAReloadedSceneReportsTheWholeSessionAtQuit) {
    Launch(Utc(2026, 12, 24, 10), utc);
    Frame();
    clock->Advance(30s);
    engine->LoadScene(0);
    Frame();
    ASSERT_TRUE(VarnelChecker::Instance);
    EXPECT_FALSE(VarnelChecker::Instance->isInitialized);
    clock->Advance(100s);
    Frame();
    MemoryLogSink log;
    Quit();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"GameLaunched=0", "Session:1:Started=0", "Session:1:Played=130"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Game Quit"));
}

TEST_F(VarnelCheckerTest, ADisabledCheckerHearsNoInitialisation) {
    Launch(Utc(2026, 12, 24, 10), utc);
    VarnelChecker::Instance->gameObject().SetActive(false);
    Frame();
    EXPECT_TRUE(sdk->Initialized());
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("GameAlreadyLaunched"));
}

TEST_F(VarnelCheckerTest, WithoutAnInitialisedSdkOnlyThePlayedTimeIsReported) {
    Launch(Utc(2026, 12, 24, 10), utc);
    sdk->framesUntilReady = 1000;
    Frame();
    clock->Advance(20s);
    Quit();
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Session:1:Played=20"}));
    EXPECT_TRUE(PlayerPrefs::HasKey("ClosingTime"));
}
