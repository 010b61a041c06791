/*
 * Fills in whatever systems the engine lacks, then drives it frame by frame on the calling thread
 * until a quit or the frame limit. The pump feeds window events to the same keyboard and gamepad
 * objects that Input holds, so each Tick sees the input read just before it. Systems added here
 * stay in the engine after the call; the two input sources are taken out again.
 */
#include "engine/render/WindowLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/haptics/ControllerRumble.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WindowEventPump.h"

int RunWindowLoop(Engine& engine, const WindowOptions& options) {
    RenderSystem* render = engine.GetSystem<RenderSystem>();
    if (!render) {
        std::string error;
        auto created = RenderSystem::Create(options.render, error);
        if (!created) {
            std::fprintf(stderr, "boomblade: cannot open the game window: %s\n", error.c_str());
            return 1;
        }
        render = &engine.AddSystem(std::move(created));
        // Runs only when the renderer was created here; an engine that brought its own renderer
        // skips this hook.
        if (options.addSystemsAfterRenderer)
            options.addSystemsAfterRenderer(engine);
    }
    Input* input = engine.GetSystem<Input>();
    if (!input)
        input = &engine.AddSystem(std::make_unique<Input>());
    auto keyboard = std::make_shared<KeyboardInput>();
    auto gamepad = std::make_shared<GamepadInput>();
    input->AddSource(keyboard);
    input->AddSource(gamepad);
    Haptics* haptics = engine.GetSystem<Haptics>();
    if (!haptics)
        haptics = &engine.AddSystem(std::make_unique<Haptics>());
    haptics->AddDevice(std::make_shared<ControllerRumble>());
    engine.renderingEnabled = true;
    if (!engine.ActiveScene() && engine.HasScene(0))
        engine.LoadSceneImmediately(0);

    WindowEventPump pump(*render, input, keyboard, gamepad);
    using Clock = std::chrono::steady_clock;
    // Started after the scene load, so loading time does not count towards the first frame.
    auto last = Clock::now();
    int frames = 0;
    while (!engine.HasQuit()) {
        const WindowEvents events = pump.Pump();
        if (events.quit)
            break;
        // The null event pointer leaves a waking event in the queue for the next Pump, and the 100
        // ms limit lets HasQuit be tested again without one. Paused rounds do not count towards
        // maxFrames.
        if (!pump.HasFocus()) {
            // Paused: no Tick, no new frame; the time away is not played as one long frame.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        const auto start = Clock::now();
        const float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        engine.Tick(dt);
        render->Present();
        if (options.maxFrames > 0 && ++frames >= options.maxFrames)
            break;
        const int target = engine.GetTime().targetFrameRate;
        if (target > 0) {
            // Measured from the frame's start, so work is part of the budget: at a target of 50, a
            // frame that took 5 ms sleeps about 15 ms.
            const auto frameEnd = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < frameEnd)
                std::this_thread::sleep_until(frameEnd);
        }
    }
    if (!engine.HasQuit())
        engine.Quit();
    input->RemoveSource(keyboard.get());
    input->RemoveSource(gamepad.get());
    return 0;
}
