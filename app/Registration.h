#pragma once
// The one place that knows every module: their component types and asset loaders, the engine
// systems every run needs, and the game's run summary. The window and headless runners and the
// validator all start here.
class Engine;

// Registers every module's types (Register<Module>Types of engine and game). Safe to call twice.
void RegisterAllTypes();
// Adds the systems of the simulation (physics, navigation, animation) to an engine, after its
// Input. Rendering and the user interface are added by the runner that needs them.
void AddSimulationSystems(Engine& engine);
