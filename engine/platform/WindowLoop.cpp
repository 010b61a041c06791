/*
 * RunWindowLoop wires keyboard, gamepad and rumble into the engine, then repeats one cycle: pump
 * events, let the callbacks answer them, tick, present, sleep. The keyboard and gamepad objects
 * are shared between the pump, which writes them, and Input, which has them as sources until the
 * loop is over. Each way out of the loop leads to the same closing steps.
 */
#include "engine/platform/WindowLoop.h"

#include <chrono>
#include <memory>
#include <thread>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/StartTimes.h"
#include "engine/haptics/ControllerRumble.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlRumbleOutput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEventPump.h"

namespace {
// Returns the engine's own T, or adds a default one, so the loop does not depend on the caller
// having added it.
template <class T>
T& SystemOf(Engine& engine) {
    if (T* found = engine.GetSystem<T>())
        return *found;
    return engine.AddSystem(std::make_unique<T>());
}
}  // namespace

void RunWindowLoop(Engine& engine, Window& window, const WindowLoopOptions& options) {
    Input& input = SystemOf<Input>(engine);
    auto keyboard = std::make_shared<KeyboardInput>();
    auto gamepad = std::make_shared<GamepadInput>();
    input.AddSource(keyboard);
    input.AddSource(gamepad);
    auto rumble = std::make_shared<ControllerRumble>(std::make_unique<SdlRumbleOutput>());
    SystemOf<Haptics>(engine).AddDevice(std::move(rumble));
    engine.renderingEnabled = true;
    if (!engine.ActiveScene() && engine.HasScene(0)) {
        engine.LoadSceneImmediately(0);
        StartTimes::Mark("scene");
    }

    WindowEventPump pump(window, &input, keyboard, gamepad);
    for (const WindowLoopOptions::KeyButton& binding : options.keyButtons)
        pump.BindKeyToButton(binding.key, binding.button);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    bool presented = false;
    while (!engine.HasQuit()) {
        const WindowEvents events = pump.Pump();
        // Checked before the quit request, so a termination signal never reaches a handler that
        // could decline it.
        if (events.terminate)
            break;
        if (events.quit && !(options.onQuitRequest && options.onQuitRequest()))
            break;
        if (events.back && !(options.onBack && options.onBack()))
            break;
        // Tests the event rather than HasFocus, so a loss and a gain within one Pump still reach
        // the game.
        if (events.focusLost && options.onFocusLost)
            options.onFocusLost();
        // The wait takes no event out of the queue, so the next Pump still reads it; the 100 ms
        // limit lets termination be noticed without one.
        if (!pump.HasFocus()) {
            // Paused: no Tick, no new frame; the time away is not played as one long frame.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        const auto start = Clock::now();
        const float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        if (options.beforeFrame)
            options.beforeFrame();
        engine.Tick(dt);
        if (!presented)
            StartTimes::Mark("first frame");
        window.Present();
        if (!presented)
            StartTimes::Mark("presented");
        presented = true;
        if (options.afterFrame)
            options.afterFrame();
        if (options.maxFrames > 0 && ++frames >= options.maxFrames)
            break;
        const int target = engine.GetTime().targetFrameRate;
        if (target > 0) {
            // Counted from the frame's start, so work uses up the budget: at 60 frames a second
            // and 5 ms of work, about 11.7 ms are slept.
            const auto frameEnd = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < frameEnd)
                std::this_thread::sleep_until(frameEnd);
        }
    }
    // A loop left by break still owes the engine its quit step; one ended by HasQuit has already
    // asked for it.
    if (!engine.HasQuit())
        engine.Quit();
    input.RemoveSource(keyboard.get());
    input.RemoveSource(gamepad.get());
}
