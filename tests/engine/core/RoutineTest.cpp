// Routines resume exactly when their waits say, end with their object, and run nested routines in place.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace {

// Starts coroutines on a component and checks in which frame and in what order they go on.
// Runner's routines call Mark, which stores a word and the current frame number together, so equal
// indexes in log and frames belong to the same mark. StartRoutine runs a routine up to its first
// wait, and later engine.Tick calls resume it. The fixture provides one object with one Runner and
// moves time on in steps of 1/60 s.
struct Runner : Component {
    std::vector<std::string> log;
    std::vector<uint64_t> frames;

    void Mark(const std::string& what) {
        log.push_back(what);
        frames.push_back(Time::FrameCount());
    }
    Routine Seconds(float s) {
        Mark("begin");
        co_await WaitForSeconds(s);
        Mark("after");
    }
    // Marks only after a wait, so starting it logs nothing, and with n = 0 it ends in its first
    // step.
    Routine NextFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitForNextFrame();
            Mark("frame");
        }
    }
    Routine Inner() {
        Mark("inner-begin");
        co_await WaitForNextFrame();
        Mark("inner-end");
    }
    // Awaiting a routine runs its first step at once, and Outer goes on in the same frame in which
    // Inner ends.
    Routine Outer() {
        Mark("outer-begin");
        co_await Inner();
        Mark("outer-end");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame();
        Mark("eof");
    }
};

// Puts LateUpdate into the runner's log so its place among the routine steps can be seen. The
// runner must be set before the next frame, because it is used unchecked.
struct LateProbe : Component {
    Runner* runner = nullptr;
    void LateUpdate() override { runner->Mark("late"); }
};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        engine.CreateEmptyScene();
        go = &engine.CreateObject("Runner");
        runner = go->AddComponent<Runner>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(1.0f / 60.0f);
    }
    Engine engine;
    GameObject* go;
    Runner* runner;
};

TEST_F(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrAfterTheWait) {
    struct Case {
        float seconds;
        uint64_t resumeFrame;
    };
    // Started before frame 1: one second of 1/60 s frames is reached in frame 60, not 59 or 61.
    for (const Case c : {Case{1.0f, 60}, Case{0.5f, 30}, Case{0.0f, 1}, Case{0.01f, 1}, Case{0.02f, 2}}) {
        // A new engine for each case makes the frame numbers count from its own start.
        Engine local;
        local.CreateEmptyScene();
        auto* r = local.CreateObject("R").AddComponent<Runner>();
        r->StartRoutine(r->Seconds(c.seconds));
        ASSERT_EQ(r->log, std::vector<std::string>{"begin"}) << "the first step runs at once";
        // The limit of 70 frames makes a routine that never resumes fail the size check instead of
        // looping forever.
        for (int f = 0; f < 70 && r->log.size() < 2; ++f)
            local.Tick(1.0f / 60.0f);
        ASSERT_EQ(r->log.size(), 2u);
        // A frame lasts about 0.0167 s, so 0.01 s is over in frame 1 and 0.02 s in frame 2. A wait
        // of 0 still ends in frame 1 and not inside StartRoutine.
        EXPECT_EQ(r->frames[1], c.resumeFrame) << "wait of " << c.seconds << " s";
    }
}

TEST_F(RoutineTest, TimeScaleStretchesWaits) {
    // At half speed 0.5 s of scaled time takes 1 s of frames, which is 60 of them.
    engine.GetTime().timeScale = 0.5f;
    runner->StartRoutine(runner->Seconds(0.5f));
    Frames(70);
    ASSERT_EQ(runner->log.size(), 2u);
    EXPECT_EQ(runner->frames[1], 60u);
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeAtTheirSteps) {
    auto* probe = go->AddComponent<LateProbe>();
    probe->runner = runner;
    // Uses up frame 1, so the routines start between frames 1 and 2. Both vectors are then cleared
    // together to keep their indexes paired.
    Frames(1);
    runner->log.clear();
    runner->frames.clear();
    runner->StartRoutine(runner->NextFrames(2));
    runner->StartRoutine(runner->EndOfFrame());
    Frames(2);
    // Step 6 (routines) comes before step 7 (LateUpdate); end of frame after both.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"frame", "late", "eof", "frame", "late"}));
    EXPECT_EQ(runner->frames, (std::vector<uint64_t>{2, 2, 2, 3, 3}));
}

TEST_F(RoutineTest, NestedRoutineRunsInPlace) {
    runner->StartRoutine(runner->Outer());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    Frames(1);
    EXPECT_EQ(runner->log,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutinesEndWithDeactivationDestructionAndOnRequest) {
    // The wait would be over after about 6 frames, so 20 frames without a second mark show that
    // switching the object back on does not revive the routine.
    runner->StartRoutine(runner->Seconds(0.1f));
    go->SetActive(false);
    go->SetActive(true);
    Frames(20);
    EXPECT_EQ(runner->log, std::vector<std::string>{"begin"}) << "deactivation ends the routine";

    const RoutineHandle h = runner->StartRoutine(runner->NextFrames(5));
    runner->StopRoutine(h);
    Frames(3);
    EXPECT_EQ(runner->log.size(), 1u) << "a stopped routine never resumes";

    runner->StartRoutine(runner->NextFrames(5));
    // The object is gone after the next frame, so go and runner must not be used from here on and
    // only the engine is asked.
    engine.Destroy(*go);
    Frames(3);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutines) {
    runner->StartRoutine(runner->NextFrames(2));
    runner->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(runner->log.size(), 2u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    MemoryLogSink sink;
    go->SetActive(false);
    // Calling Seconds only creates the coroutine. The empty log shows that its body does not run
    // until StartRoutine accepts it.
    const RoutineHandle h = runner->StartRoutine(runner->Seconds(1));
    EXPECT_FALSE(h);
    EXPECT_TRUE(runner->log.empty());
    EXPECT_TRUE(sink.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
    struct SelfOff : Component {
        int steps = 0;
        Routine Run() {
            ++steps;
            co_await WaitForNextFrame();
            ++steps;
            // The owner is switched off while its own routine is executing. The routine still runs
            // on to its next wait and is never resumed from there, so steps stays at 2.
            gameObject().SetActive(false);
            co_await WaitForNextFrame();
            ++steps;
        }
    };
    auto* s = go->AddComponent<SelfOff>();
    s->StartRoutine(s->Run());
    Frames(4);
    EXPECT_EQ(s->steps, 2);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

// Frames are reused and cut from shared blocks: thousands of routines of three frame sizes, started
// and stopped in a shuffled mix over many frames (more at once than one block holds), each keep
// their own locals intact to the end.
struct Keeper : Component {
    // These count array elements, not routines: an undamaged Hold<100> adds 100 to intact, and a
    // stopped routine adds nothing.
    int intact = 0, broken = 0;
    template <size_t N>
    Routine Hold(int mark, int frames) {
        // The array is used again after the waits, so it lives in the coroutine frame and N sets
        // the frame's size.
        std::array<int, N> locals;
        locals.fill(mark);
        for (int i = 0; i < frames; ++i)
            co_await WaitForNextFrame();
        for (int v : locals)
            (v == mark ? intact : broken) += 1;
    }
};

TEST_F(RoutineTest, ManyRoutinesAtOnceKeepTheirOwnFrames) {
    auto* k = go->AddComponent<Keeper>();
    std::mt19937 random(3);
    std::vector<RoutineHandle> started;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 100; ++i) {
            // Each routine gets its own mark, for example 2007 for round 2 and i = 7, so values
            // written by another routine count as broken. It waits 1 to 30 frames.
            const int mark = round * 1000 + i, frames = 1 + static_cast<int>(random() % 30);
            switch (random() % 3) {
                case 0: started.push_back(k->StartRoutine(k->Hold<8>(mark, frames))); break;
                case 1: started.push_back(k->StartRoutine(k->Hold<100>(mark, frames))); break;
                default: started.push_back(k->StartRoutine(k->Hold<400>(mark, frames))); break;
            }
        }
        for (int i = 0; i < 10; ++i)
            k->StopRoutine(started[random() % started.size()]);
        Frames(1);
    }
    // No wait is longer than 30 frames, so 40 more let every remaining routine finish.
    Frames(40);
    EXPECT_EQ(engine.Routines().Count(), 0u);
    EXPECT_EQ(k->broken, 0);
    // Without this the test would also pass if no routine reached its check.
    EXPECT_GT(k->intact, 0);
}

}  // namespace
