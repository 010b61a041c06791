#pragma once
// The window's main loop, over an engine whose systems are in place (app/GameAssembly adds them)
// and the window its renderer draws into.
//
// Set-up: Input gets keyboard and gamepad sources and the window's pointer events (an Input system
// is added if there is none); Haptics gets the controllers' rumble. When no scene is active, scene 0
// is loaded.
//
// Each iteration, in this order: read the window's events (quit, focus, resize, fullscreen, input);
// while the window has no focus, wait without ticking (the game pauses and nothing new is shown);
// else Tick with the measured frame time (Time clamps long stalls), present the frame, and sleep
// what is left of 1 / Time::targetFrameRate (vsync also caps the rate where the display has it).
// A focus loss is told to the game (onFocusLost).
// Escape and the window's close go to the game first (onBack, onQuitRequest: true means handled,
// the loop goes on); without a handler, or when it declines, the loop ends. It also ends on
// Engine::Quit or after maxFrames; the engine's quit step runs at the end.
#include <functional>
#include <string>
#include <vector>

class Engine;
class Window;

struct WindowLoopOptions {
    int maxFrames = 0;  // 0: until quit
    // Keys that press a UI button, as a tap on it would: SDL key names ("F3") → the button's object
    // name. The press goes through Input's button presses, so recordings keep it.
    struct KeyButton {
        std::string key;
        std::string button;
    };
    std::vector<KeyButton> keyButtons;
    std::function<bool()> onBack;
    std::function<bool()> onQuitRequest;
    // The window lost its focus (another window in front, a phone's call or notification shade):
    // called once per loss, before the loop stops ticking, so the game can pause for the player to
    // resume by choice rather than finding the play already under way on coming back.
    std::function<void()> onFocusLost;
    // Around each Tick (profiling): before it, and after it and the frame's presentation.
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;
};

void RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options = {});
