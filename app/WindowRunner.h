#pragma once
// Playing in a window (`boomblade` with no command): registers every module, checks the content's
// scene list, opens the portrait window with the renderer, assembles the game (app/GameAssembly.h,
// with the on-screen joystick) and plays the game scene until the window closes
// (engine/platform/WindowLoop.h describes one iteration). Content errors are written to standard
// error before any window opens (exit 1); with no display it says so and points at --headless
// (exit 1).
#include <string>

#include "engine/render/RenderOptions.h"

struct WindowRunOptions {
    RenderOptions render = [] {
        RenderOptions o;
        o.mode = RenderOptions::Mode::Window;
        return o;
    }();
    std::string dataDir;  // stored preferences and reports; empty for PlayerPrefs::DefaultDataDir()
    int maxFrames = 0;    // 0: until quit
    bool autoplay = false;  // the built-in bot plays (app/AutoplayBot.h) beside the joystick
    std::string profileFile;  // --profile: one JSON line per frame (app/FrameProfileWriter.h)
    std::string autoplaySkill = "expert";
};

int RunWindow(const WindowRunOptions& options);
