#pragma once
// Registers the game-flow component types with the engine's component registry.
void RegisterFlowTypes();
