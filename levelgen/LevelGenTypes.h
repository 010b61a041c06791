#pragma once
// Registers the level generator's component types (LevelGenerator, Section, Exits, AdvancedExit,
// DeadEnd, Bounds), NavMeshAfterLayout and the level dressing (MeshMerger, GroundTextureArranger).
void RegisterLevelGenTypes();
