#pragma once
// Puts the game's systems into an engine in the one order every run uses (the window, headless
// runs, benchmarks), so that what a headless run checks is what the window plays:
//   Input, Haptics, Clock, PlayerPrefs, PhysicsWorld, the analytics SDK, Audio, the RenderSystem (when
//   the run draws), the UiSystem (after the renderer, so that it draws on top).
// Headless runs are the null platform: no window, no event pump; their input sources, trace and
// screenshots are added by the headless runner around this.
#include <filesystem>
#include <memory>
#include <string>

class Audio;
class Clock;
class Engine;
class Haptics;
class Input;
class PlayerPrefs;
class RenderSystem;
class UiSystem;

struct AssemblyOptions {
    std::string dataDir;                     // stored preferences and analytics reports
    std::unique_ptr<RenderSystem> renderer;  // null: nothing is drawn
    bool joystick = false;                   // the on-screen joystick answers pointers (a window)
    bool sendReports = true;                 // false: analytics reports are kept, never sent (replays)
    std::filesystem::path soundsDir;         // open the audio device with these sounds; "": no device
};

struct GameSystems {
    Input& input;
    Haptics& haptics;
    Clock& clock;  // the system clock unless told otherwise
    PlayerPrefs& prefs;
    RenderSystem* renderer;
    UiSystem& ui;
    Audio& audio;
};

// Registers every type first (RegisterAllTypes).
GameSystems AssembleGame(Engine& engine, AssemblyOptions options);

// Adds a renderer to a game assembled without one, in the place AssembleGame gives it (before the
// interface), with what the scene's start did not have it for: the stored drawing quality and the
// interface's warm-up. The first frame then draws what it draws with the renderer assembled at once.
RenderSystem& AddRendererLater(Engine& engine, GameSystems& systems, std::unique_ptr<RenderSystem> renderer);
