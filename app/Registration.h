#pragma once
// The one place that knows every module's types: their component types and asset loaders and the
// game's run summary. The runners (through app/GameAssembly.h) and the validator start here.
class Engine;

// Registers every module's types (Register<Module>Types of engine and game). Safe to call twice.
void RegisterAllTypes();
// Sends what the game does (bus deliveries, analytics reports) to the run trace.
void ConnectGameTrace(Engine& engine);
