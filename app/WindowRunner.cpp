#include "app/WindowRunner.h"

#include <iostream>

#include "app/GameScenes.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"

int RunWindow(Engine& engine, const WindowOptions& options) {
    return RunWindowLoop(engine, options);
}

int RunWindow(const WindowOptions& options, const std::string& dataDirOption) {
    RegisterAllTypes();
    ContentLibrary library(GameScenes::DefaultContentRoot());
    Engine engine;
    engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<Haptics>());
    const std::string dataDir = dataDirOption.empty() ? PlayerPrefs::DefaultDataDir() : dataDirOption;
    engine.AddSystem(std::make_unique<PlayerPrefs>(dataDir));
    AddSimulationSystems(engine);
    AddGameSystems(engine, dataDir);
    if (!GameScenes::Add(engine, library, "", std::cerr))
        return 1;

    WindowOptions o = options;
    o.addSystemsAfterRenderer = [&options](Engine& e) {
        // The interface draws over the scene and its joystick answers the window's pointers.
        AddInterfaceSystems(e, true);
        if (options.addSystemsAfterRenderer)
            options.addSystemsAfterRenderer(e);
    };
    return RunWindowLoop(engine, o);
}
