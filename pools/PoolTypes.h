#pragma once
// Registers the pool component types with the engine's component registry.
void RegisterPoolTypes();
