#pragma once
// The one place that knows every module: their component types and asset loaders, the engine
// systems every run needs, and the game's run summary. The window and headless runners and the
// validator all start here.
#include <string>

class Engine;

// Registers every module's types (Register<Module>Types of engine and game). Safe to call twice.
void RegisterAllTypes();
// Adds the systems of the simulation (physics, navigation, animation) to an engine, after its
// Input. Rendering and the user interface are added by the runner that needs them.
void AddSimulationSystems(Engine& engine);
// Adds the game's services: the analytics SDK, whose reports are kept under dataDir.
void AddGameSystems(Engine& engine, const std::string& dataDir);
// Adds the user interface (after the renderer, if any, so that it draws on top). Headless runs need
// it too: scripted presses click its buttons.
void AddInterfaceSystems(Engine& engine, bool withJoystick);
// Sends what the game does (bus deliveries, analytics reports) to the run trace.
void ConnectGameTrace(Engine& engine);
