#pragma once
// The window's main loop, as a function the app calls (app/WindowRunner wraps it).
//
// Set-up: the engine's RenderSystem is used if it has one, else one is created from `render` and
// added (then `addSystemsAfterRenderer` runs, so systems that draw on top of the scene, such as the
// user interface, are stepped after it). Input gets keyboard and gamepad sources and the window's
// pointer events; Haptics gets controller rumble. When no scene is active, scene 0 is loaded.
//
// Each iteration, in this order: read the window's events (quit, focus, resize, fullscreen, input);
// while the window has no focus, wait without ticking (the game pauses and nothing new is shown);
// else Tick with the measured frame time (Time clamps long stalls), present the frame, and sleep
// what is left of 1 / Time::targetFrameRate (vsync also caps the rate where the display has it).
// The loop ends on quit (window closed, Escape, Engine::Quit) or after maxFrames; the engine's quit
// step runs at the end.
//
// Returns 0, or 1 after printing why the window could not open (no display: points at --headless).
#include <functional>

#include "engine/render/RenderOptions.h"

class Engine;

struct WindowOptions {
    RenderOptions render = [] {
        RenderOptions o;
        o.mode = RenderOptions::Mode::Window;
        return o;
    }();
    int maxFrames = 0;  // 0: until quit
    std::function<void(Engine&)> addSystemsAfterRenderer;
};

int RunWindowLoop(Engine& engine, const WindowOptions& options);
