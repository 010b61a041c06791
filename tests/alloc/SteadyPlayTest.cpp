// Steady play allocates nothing on the main thread: the frame in which an enemy splits, the frame in
// which the last enemy dies and the finish line comes out with its coins, the win and the seconds of
// the result screen after it. A level is played by the bot once and recorded; the recording is then
// played again with each frame counted, so that only the game is in the counts, not the bot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "scenario/ScenarioRun.h"
#include "app/AutoplayBot.h"
#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/HeapCounter.h"
#include "app/Registration.h"
#include "app/ReplayInput.h"
#include "enemies/Opponent.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "flow/GameManager.h"
#include "pools/Pool.h"
#include "sdk/varnel/VarnelJournal.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr uint64_t kSeed = 7;
constexpr uint64_t kMaxFrames = 60 * 60;
constexpr uint64_t kFramesAfterWin = 150;  // the result screen comes out a second after the win

// What one frame did and allocated on the main thread.
struct Frame {
    uint64_t number = 0;
    uint64_t allocations = 0;
    int splitLife = 0;     // children of this life came out of the pool (a split of life + 1)
    bool cleared = false;  // the last enemy died
    bool won = false;
};

// Active pooled enemies per life (index life - 1).
std::vector<int> ActiveChildrenByLife() {
    std::vector<int> byLife;
    const Pool* pool = Pool::Instance.Get();
    for (size_t i = 0; pool && i < pool->pooledObjects().Size(); ++i) {
        GameObject* go = pool->pooledObjects().At(i);
        const Opponent* enemy = go && go->ActiveInHierarchy() ? go->GetComponent<Opponent>() : nullptr;
        if (!enemy || enemy->Life() < 1)
            continue;
        if (byLife.size() < static_cast<size_t>(enemy->Life()))
            byLife.resize(static_cast<size_t>(enemy->Life()));
        ++byLife[static_cast<size_t>(enemy->Life()) - 1];
    }
    return byLife;
}

int Grown(const std::vector<int>& before, const std::vector<int>& after) {
    for (size_t i = after.size(); i-- > 0;) {
        if (after[i] > (i < before.size() ? before[i] : 0))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// One play of a stored level on a fresh data folder, from the given input (the bot records its
// presses and axes into `recorded`; a replay feeds them back).
class LevelPlay {
public:
    LevelPlay(int level, const std::filesystem::path& dataDir) : library(GameScenes::DefaultContentRoot()) {
        RegisterAllTypes();
        AssemblyOptions assembly;
        assembly.dataDir = dataDir.string();
        assembly.sendReports = false;
        engine.GetRandom().Seed(kSeed);
        GameSystems systems = AssembleGame(engine, std::move(assembly));
        input = &systems.input;
        prefs = &systems.prefs;
        systems.clock.FollowEngineTime(UtcFromTicksSinceYearOne(ReplayFile::kDefaultClockStart));
        systems.prefs.Set("LevelTemporary", level);
        systems.prefs.Set("CoinsTemporary", 0);
        systems.prefs.Set("GameAlreadyLaunched", 1);
        loaded = GameScenes::Add(engine, library, "", errors);
    }

    // Plays until kFramesAfterWin frames after the end of play (or kMaxFrames).
    std::vector<Frame> Play(std::shared_ptr<InputSource> source, std::vector<ReplayFrame>* recorded) {
        input->AddSource(std::move(source));
        engine.LoadSceneImmediately(0);
        std::vector<Frame> frames;
        std::vector<int> children = ActiveChildrenByLife();
        bool wasCleared = false, wasWon = false;
        uint64_t endFrame = kMaxFrames;
        for (uint64_t n = 1; n <= endFrame && !engine.HasQuit(); ++n) {
            // A save takes a few milliseconds on its thread, less than a frame of real play: the
            // frames run here in microseconds, so each waits for the saves before it, as in play.
            prefs->WaitForSaves();
            Frame f;
            f.number = n;
            {
                const HeapCounter::ThreadScope scope;
                engine.Tick(kDt);
                f.allocations = scope.Count();
            }
            if (recorded)
                recorded->push_back({input->Axes(), input->ButtonPresses()});
            const std::vector<int> now = ActiveChildrenByLife();
            f.splitLife = Grown(children, now);
            children = now;
            const GameManager* game = GameManager::Instance.Get();
            const bool cleared = game && game->amountEnemies > 0 && game->amountEnemiesKilled >= game->amountEnemies;
            const bool won = game && game->gameFinished && game->playerWon;
            f.cleared = cleared && !wasCleared;
            f.won = won && !wasWon;
            wasCleared = cleared;
            wasWon = won;
            if (f.won)
                endFrame = n + kFramesAfterWin;
            frames.push_back(f);
        }
        return frames;
    }

    bool loaded = false;
    std::ostringstream errors;

private:
    ContentLibrary library;
    Engine engine;
    Input* input = nullptr;
    PlayerPrefs* prefs = nullptr;
};

std::string Describe(const Frame& f) {
    std::string what = f.won ? "the win" : f.cleared ? "the last kill" : "";
    if (f.splitLife)
        what += (what.empty() ? "" : ", ") + std::string("a split into life ") + std::to_string(f.splitLife);
    return "frame " + std::to_string(f.number) + " (" + (what.empty() ? "after the win" : what) + "): " +
           std::to_string(f.allocations) + " allocations";
}

class SteadyPlayTest : public ::testing::Test {
protected:
    // The bot's play of the level, then its replay counted frame by frame.
    std::vector<Frame> ReplayedPlay(int level) {
        std::vector<ReplayFrame> recorded;
        {
            LevelPlay bot(level, folder.path / ("bot-" + std::to_string(level)));
            EXPECT_TRUE(bot.loaded) << bot.errors.str();
            bot.Play(std::make_shared<AutoplayBot>(AutoplayBot::Expert(), kSeed), &recorded);
        }
        LevelPlay replay(level, folder.path / ("replay-" + std::to_string(level)));
        EXPECT_TRUE(replay.loaded) << replay.errors.str();
        return replay.Play(std::make_shared<ReplayInput>(std::move(recorded)), nullptr);
    }
    scenario::RunFolder folder{"boom-alloc"};
};

// Level 3 holds an enemy of life 3: its split, its children's splits, the clear, the win and the
// result screen. The others are wins of other layouts (a plain group, crowds of splitting enemies
// pressing together, guns and rockets) whose frames reach new peaks of contacts and queries.
TEST_F(SteadyPlayTest, SplitsTheClearAndTheWinAllocateNothingOnTheMainThread) {
    struct Case {
        int level;
        int biggestSplit;  // the life of the largest split the level must show
    };
    for (const Case c : {Case{3, 2}, Case{1, 0}, Case{5, 0}, Case{2, 1}, Case{4, 0}, Case{6, 2}}) {
        SCOPED_TRACE("stored level " + std::to_string(c.level));
        const std::vector<Frame> frames = ReplayedPlay(c.level);
        bool won = false;
        int biggestSplit = 0;
        uint64_t winFrame = 0;
        for (const Frame& f : frames) {
            won |= f.won;
            biggestSplit = std::max(biggestSplit, f.splitLife);
            if (f.won)
                winFrame = f.number;
            const bool afterWin = winFrame && f.number > winFrame;
            if (f.splitLife || f.cleared || f.won || afterWin) {
                EXPECT_EQ(f.allocations, 0u) << Describe(f);
            }
        }
        ASSERT_TRUE(won) << "the bot's play was replayed to no win";
        EXPECT_GE(biggestSplit, c.biggestSplit);
    }
}

// An analytics report is journaled on the main thread; the worker's sync after it makes room for
// the next, so that a player who is offline (nothing delivered, no line coming back) journals
// hundreds of reports without the main thread allocating.
TEST(JournalAllocationTest, AppendsAllocateNothingOnTheGameThreadWhileNothingIsDelivered) {
    scenario::RunFolder folder("boom-alloc-journal");
    VarnelJournal journal((folder.path / "journal").string(), 5000);
    ASSERT_TRUE(journal.Open().ok);
    const std::string report = R"({"time":"2026-12-24T18:00:00Z","kind":"design","name":"Level_00003","value":1})";
    uint64_t allocations = 0;
    for (int i = 0; i < 300; ++i) {
        {
            const HeapCounter::ThreadScope scope;
            journal.Append(report);
            allocations += scope.Count();
        }
        std::thread([&] { journal.Sync(); }).join();  // the worker's turn
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(journal.Pending(), 300u);
}

// The compiler may leave out a new whose pointer it can see unused.
template <class T>
T* Kept(T* p) {
    asm volatile("" : : "r"(p) : "memory");
    return p;
}

// The counter itself: every form of new counts, on the thread that made it only.
TEST(HeapCounterTest, CountsEveryFormOfNewOnItsOwnThreadOnly) {
    const HeapCounter::ThreadScope scope;
    const uint64_t processBefore = HeapCounter::Count();
    struct alignas(64) Wide {
        char bytes[64];
    };
    delete Kept(new int(1));
    delete[] Kept(new char[40]);
    delete Kept(new Wide);
    delete Kept(new (std::nothrow) int(2));
    EXPECT_EQ(scope.Count(), 4u);
    // Starting a thread allocates on this one; a thousand on the other must not show here.
    const HeapCounter::ThreadScope aroundThread;
    uint64_t onOtherThread = 0;
    std::thread other([&] {
        const HeapCounter::ThreadScope own;
        for (int i = 0; i < 1000; ++i)
            delete Kept(new int(i));
        onOtherThread = own.Count();
    });
    other.join();
    EXPECT_EQ(onOtherThread, 1000u);
    EXPECT_LT(aroundThread.Count(), 1000u);
    EXPECT_GE(HeapCounter::Count() - processBefore, 1004u);
}

}  // namespace
