// The window's run, on SDL's offscreen surface: the same assembly as a headless run, the real game
// scene, a few frames of the loop; and without a display, a message that points at --headless.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "app/WindowRunner.h"

namespace fs = std::filesystem;

TEST(WindowRunTest, PlaysTheGameSceneForSomeFramesAndQuits) {
    const fs::path data = fs::temp_directory_path() / ("boom-window-" + std::to_string(::getpid()));
    fs::remove_all(data);
    WindowRunOptions o;
    o.render.mode = RenderOptions::Mode::Offscreen;
    o.render.width = 90;
    o.render.height = 160;
    o.render.shadowMapSize = 256;
    o.dataDir = data.string();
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
