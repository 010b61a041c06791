// The window's run, on SDL's offscreen surface: the same assembly as a headless run, the real game
// scene, a few frames of the loop; without a display, a message that points at --headless; and one
// game per data folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/WindowRunner.h"

namespace fs = std::filesystem;

namespace {
// A small offscreen window playing on the given data folder.
WindowRunOptions SmallOffscreenWindow(const fs::path& data) {
    WindowRunOptions o;
    o.render.mode = RenderOptions::Mode::Offscreen;
    o.render.width = 90;
    o.render.height = 160;
    o.render.shadowMapSize = 256;
    o.dataDir = data.string();
    return o;
}
}  // namespace

TEST(WindowRunTest, PlaysTheGameSceneForSomeFramesAndQuits) {
    const fs::path data = fs::temp_directory_path() / ("boom-window-" + std::to_string(::getpid()));
    fs::remove_all(data);
    WindowRunOptions o = SmallOffscreenWindow(data);
    o.maxFrames = 5;
    EXPECT_EQ(RunWindow(o), 0);
    fs::remove_all(data);
}

TEST(WindowRunTest, WithoutADisplayItSaysSoAndPointsAtHeadless) {
    // As in CI: SDL's offscreen driver is all there is, so no display for a window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const fs::path data = fs::temp_directory_path() / ("boom-nowindow-" + std::to_string(::getpid()));
    WindowRunOptions o;
    o.dataDir = data.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWindow(o), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    fs::remove_all(data);
}

// One game per data folder, in the window too: while a window plays on a folder (a child process,
// seen to be in its frame loop once its frame profile has a line), a second window on it says so
// and exits 1 before it opens anything; once the first is gone, the folder is free again.
TEST(WindowRunTest, ASecondGameOnTheDataFolderSaysSoAndExits1) {
    const fs::path data = fs::temp_directory_path() / ("boom-window-lock-" + std::to_string(::getpid()));
    fs::remove_all(data);
    WindowRunOptions o = SmallOffscreenWindow(data);
    const fs::path profile = data.string() + "-frames.jsonl";
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        WindowRunOptions playing = o;
        playing.profileFile = profile.string();
        playing.maxFrames = 1'000'000;  // until it is killed
        ::_exit(RunWindow(playing));
    }
    const auto inLoop = [&] {
        std::ifstream in(profile);
        std::string line;
        return static_cast<bool>(std::getline(in, line));
    };
    int status = 0;
    while (!inLoop() && ::waitpid(first, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(inLoop()) << "the first window ended before its first frame";
    testing::internal::CaptureStderr();
    WindowRunOptions second = o;
    second.maxFrames = 5;
    EXPECT_EQ(RunWindow(second), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "boomblade: " + data.string() + ": in use by another Boomblade (one game per data folder)\n");
    ::kill(first, SIGKILL);
    ::waitpid(first, &status, 0);
    EXPECT_EQ(RunWindow(second), 0) << "the lock goes with the process that held it";
    fs::remove_all(data);
    fs::remove(profile);
}
