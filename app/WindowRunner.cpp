#include "app/WindowRunner.h"

#include <iostream>

#include "app/GameScenes.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#ifdef BOOM_HAS_ENGINE_UI
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiSystem.h"
#endif

int RunWindow(Engine& engine, const WindowOptions& options) {
    return RunWindowLoop(engine, options);
}

int RunWindow(const WindowOptions& options) {
    RegisterAllTypes();
    ContentLibrary library(GameScenes::DefaultContentRoot());
    Engine engine;
    engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<Haptics>());
    engine.AddSystem(std::make_unique<PlayerPrefs>(PlayerPrefs::DefaultDataDir()));
    AddSimulationSystems(engine);
    if (!GameScenes::Add(engine, library, "", std::cerr))
        return 1;

    WindowOptions o = options;
    o.addSystemsAfterRenderer = [&options](Engine& e) {
#ifdef BOOM_HAS_ENGINE_UI
        // The interface draws over the scene and its joystick answers the window's pointers.
        UiSystem& ui = e.AddSystem(std::make_unique<UiSystem>());
        ui.AddJoystick(std::make_shared<FloatingJoystick>());
#endif
        if (options.addSystemsAfterRenderer)
            options.addSystemsAfterRenderer(e);
    };
    return RunWindowLoop(engine, o);
}
