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
#ifdef BOOM_HAS_GAME_PLAYER
#include "player/PlayerTypes.h"
#endif
#ifdef BOOM_HAS_GAME_ENEMIES
#include "enemies/EnemyTypes.h"
#endif
#ifdef BOOM_HAS_GAME_PICKUPS
#include "pickups/PickupTypes.h"
#endif
#ifdef BOOM_HAS_SDK_VARNEL
#include "sdk/varnel/Varnel.h"
#endif
#ifdef BOOM_HAS_GAME_LEVELGEN
#include "levelgen/LevelGenTypes.h"
#endif
#ifdef BOOM_HAS_ENGINE_UI
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiSystem.h"
#endif
#ifdef BOOM_HAS_GAME_FLOW
#include "gamecore/EventManager.h"
#include "flow/GameManager.h"
#endif
#include "engine/content/Trace.h"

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
#ifdef BOOM_HAS_GAME_PLAYER
    RegisterPlayerTypes();
#endif
#ifdef BOOM_HAS_GAME_ENEMIES
    RegisterEnemyTypes();
#endif
#ifdef BOOM_HAS_GAME_PICKUPS
    RegisterPickupTypes();
#endif
#ifdef BOOM_HAS_GAME_LEVELGEN
    RegisterLevelGenTypes();
#endif
#ifdef BOOM_HAS_GAME_FLOW
    // The summary tells the level that was played, how it ended and what it counted.
    RunSummary::SetProvider([](Engine&, RunSummary& s) {
        const GameManager* session = GameManager::Instance.Get();
        if (!session)
            return;
        s.result = !session->gameFinished ? "none" : session->playerWon ? "won" : "lost";
        s.level = session->gameFinished && session->playerWon ? session->level - 1 : session->level;
        s.kills = session->amountEnemiesKilled;
        s.enemies = session->amountEnemies;
        s.coins = session->coins;
        s.coinsWon = session->amountCoinsWonThisLevel;
        s.stars = session->gameFinished && session->playerWon
                      ? GameManager::StarsFor(session->amountEnemiesKilled, session->amountEnemies)
                      : 0;
    });
#endif
}

void AddSimulationSystems([[maybe_unused]] Engine& engine) {
#ifdef BOOM_HAS_ENGINE_PHYSICS
    engine.AddSystem(std::make_unique<PhysicsWorld>());
#endif
}

void AddGameSystems([[maybe_unused]] Engine& engine, [[maybe_unused]] const std::string& dataDir) {
#ifdef BOOM_HAS_SDK_VARNEL
    engine.AddSystem(std::make_unique<Varnel>(dataDir));
#endif
}

void AddInterfaceSystems([[maybe_unused]] Engine& engine, [[maybe_unused]] bool withJoystick) {
#ifdef BOOM_HAS_ENGINE_UI
    UiSystem& ui = engine.AddSystem(std::make_unique<UiSystem>());
    if (withJoystick)
        ui.AddJoystick(std::make_shared<FloatingJoystick>());
#endif
}

void ConnectGameTrace([[maybe_unused]] Engine& engine) {
#ifdef BOOM_HAS_GAME_FLOW
    EventManager::SetDeliveryObserver([](const GameEvent& e) { Trace::Bus(e.ClassName()); });
#endif
#ifdef BOOM_HAS_SDK_VARNEL
    if (Varnel* sdk = engine.GetSystem<Varnel>()) {
        sdk->AddReportListener([](const VarnelReport& r) {
            const bool progression = r.kind == VarnelReport::Kind::Progression;
            Trace::Analytics(progression ? VarnelProgressionStatusName(r.status) : "Design", r.name, r.value);
        });
    }
#endif
}
