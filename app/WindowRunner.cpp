#include "app/WindowRunner.h"

#include <iostream>
#include <memory>

#include "app/AutoplayBot.h"
#include "app/FrameProfileWriter.h"
#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/StartTimes.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowLoop.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererStart.h"
#include "flow/PauseMenu.h"

int RunWindow(const WindowRunOptions& options) {
    // The window, its context and programs are made while the content loads (RendererStart).
    RendererStart starting(options.render);
    RegisterAllTypes();
    // Declared before the engine: the templates it holds must outlive every scene made from them.
    ContentLibrary library(GameScenes::DefaultContentRoot());
    Engine engine;
    if (!GameScenes::Add(engine, library, "", std::cerr))
        return 1;
    StartTimes::Mark("content");
    AssemblyOptions assembly;
    assembly.dataDir = options.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : options.dataDir;
    DataFolderLock lock;
    std::string why;
    if (!lock.Acquire(assembly.dataDir, why)) {
        std::cerr << "boomblade: " << why << "\n";
        return 1;
    }
    assembly.joystick = true;  // it answers the window's pointers
    assembly.soundsDir = library.Root().Path() / "sounds";
    // The systems and the first scene's creation steps while the window is still starting: they
    // make no SDL or GL call (the start thread owns SDL video until Finish), and what the scene
    // does with a renderer is done when it joins.
    GameSystems systems = AssembleGame(engine, std::move(assembly));
    StartTimes::Mark("systems");
    if (options.autoplay)
        systems.input.AddSource(std::make_shared<AutoplayBot>(
            AutoplayBot::SkillNamed(options.autoplaySkill).value_or(AutoplayBot::Expert())));
    if (engine.HasScene(0))
        engine.LoadSceneImmediately(0);
    StartTimes::Mark("scene");
    std::string error;
    std::unique_ptr<RenderSystem> renderer = starting.Finish(error);
    if (!renderer) {
        std::cerr << "boomblade: cannot open the game window: " << error << "\n";
        return 1;
    }
    AddRendererLater(engine, systems, std::move(renderer));
    StartTimes::Mark("renderer");
    WindowLoopOptions loop;
    loop.maxFrames = options.maxFrames;
    // F3 presses the game scene's frame-time switch (presentation/FrameTimeSetting.h).
    loop.keyButtons = {{"F3", "FrameTimeButton"}};
    // Escape pauses (or goes back); closing the window asks first.
    loop.onBack = [] {
        PauseMenu* menu = PauseMenu::Instance.Get();
        return menu && menu->HandleBack();
    };
    loop.onQuitRequest = [] {
        PauseMenu* menu = PauseMenu::Instance.Get();
        return menu && menu->HandleQuitRequest();
    };
    // A play left for another window waits paused for the player (Pause does nothing off play).
    loop.onFocusLost = [] {
        if (PauseMenu* menu = PauseMenu::Instance.Get())
            menu->Pause();
    };
    FrameProfileWriter profiler;
    uint64_t frame = 0;
    if (!options.profileFile.empty()) {
        if (!profiler.Open(options.profileFile, engine, error)) {
            std::cerr << "boomblade: " << error << "\n";
            return 1;
        }
        loop.beforeFrame = [&profiler] { profiler.BeginFrame(); };
        loop.afterFrame = [&profiler, &frame, renderer = systems.renderer] {
            profiler.EndFrame(++frame, renderer);
        };
    }
    RunWindowLoop(engine, systems.renderer->Surface(), loop);
    if (!profiler.Close()) {
        std::cerr << "boomblade: " << options.profileFile << ": cannot be written\n";
        return 1;
    }
    return 0;
}
