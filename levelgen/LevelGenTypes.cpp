/*
 * Ties each component class of the level generator to a name in the global ComponentRegistry, in a
 * single call that has to run before anything looks these names up there.
 */
#include "levelgen/LevelGenTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "levelgen/AdvancedExit.h"
#include "levelgen/Bounds.h"
#include "levelgen/DeadEnd.h"
#include "levelgen/Exits.h"
#include "levelgen/GroundTextureArranger.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/MeshMerger.h"
#include "levelgen/NavMeshAfterLayout.h"
#include "levelgen/Section.h"

void RegisterLevelGenTypes() {
    namespace Scripts = LevelGenerator::Scripts;
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Scripts::LevelGenerator>("LevelGenerator");
    registry.Register<Scripts::Section>("Section");
    registry.Register<Scripts::Exits>("Exits");
    registry.Register<Scripts::AdvancedExit>("AdvancedExit");
    registry.Register<Scripts::DeadEnd>("DeadEnd");
    // This is the footprint component in Scripts, not the engine's box type ::Bounds, which is why
    // the namespace alias matters here.
    registry.Register<Scripts::Bounds>("Bounds");
    registry.Register<NavMeshAfterLayout>("NavMeshAfterLayout");
    registry.Register<MeshMerger>("MeshMerger");
    registry.Register<GroundTextureArranger>("GroundTextureArranger");
}
