#pragma once
// Registers the level generator's component types (LevelGenerator, Section, Exits, AdvancedExit,
// DeadEnd, Bounds) and NavMeshAfterLayout.
void RegisterLevelGenTypes();
