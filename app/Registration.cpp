#include "app/Registration.h"

#include <memory>

#include "app/RunSummary.h"
#include "engine/core/Engine.h"

// app/CMakeLists.txt defines BOOM_HAS_<TARGET> for each module it links.
#ifdef BOOM_HAS_ENGINE_PHYSICS
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#endif
#ifdef BOOM_HAS_ENGINE_NAV
#include "engine/nav/NavTypes.h"
#endif
#ifdef BOOM_HAS_ENGINE_ANIM
#include "engine/anim/AnimTypes.h"
#endif
#ifdef BOOM_HAS_ENGINE_RENDER
#include "engine/render/RenderTypes.h"
#endif
#ifdef BOOM_HAS_ENGINE_UI
#include "engine/ui/UiTypes.h"
#endif
#ifdef BOOM_HAS_GAME_FLOW
#include "flow/FlowTypes.h"
#endif
#ifdef BOOM_HAS_GAME_POOLS
#include "pools/PoolTypes.h"
#endif

void RegisterAllTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
#ifdef BOOM_HAS_ENGINE_PHYSICS
    RegisterPhysicsTypes();
#endif
#ifdef BOOM_HAS_ENGINE_NAV
    RegisterNavTypes();
#endif
#ifdef BOOM_HAS_ENGINE_ANIM
    RegisterAnimTypes();
#endif
#ifdef BOOM_HAS_ENGINE_RENDER
    RegisterRenderTypes();
#endif
#ifdef BOOM_HAS_ENGINE_UI
    RegisterUiTypes();
#endif
#ifdef BOOM_HAS_GAME_FLOW
    RegisterFlowTypes();
#endif
#ifdef BOOM_HAS_GAME_POOLS
    RegisterPoolTypes();
#endif
    // The game's run summary provider goes here once the session object exists:
    // RunSummary::SetProvider([](Engine&, RunSummary& s) { ... });
}

void AddSimulationSystems([[maybe_unused]] Engine& engine) {
#ifdef BOOM_HAS_ENGINE_PHYSICS
    engine.AddSystem(std::make_unique<PhysicsWorld>());
#endif
}
