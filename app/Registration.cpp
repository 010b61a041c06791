/*
 * Wires the game's modules into the engine at start-up and connects its events to the run's
 * outputs. RegisterAllTypes runs each module's registration once and installs SummariseSession,
 * which later copies the live session's counters into the run summary. ConnectGameTrace is
 * separate because it needs an engine: it forwards bus events and analytics reports to Trace.
 */
#include "app/Registration.h"

#include "app/RunSummary.h"
#include "enemies/CombatStats.h"
#include "enemies/EnemyTypes.h"
#include "engine/anim/AnimTypes.h"
#include "engine/content/Trace.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/slicing/SlicingTypes.h"
#include "engine/ui/UiTypes.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "gamecore/EventManager.h"
#include "levelgen/LevelGenTypes.h"
#include "pickups/PickupTypes.h"
#include "player/Lightsaber.h"
#include "player/Player.h"
#include "player/PlayerTypes.h"
#include "pools/PoolTypes.h"
#include "presentation/PresentationTypes.h"
#include "sdk/varnel/Varnel.h"
#include "shop/ShopTypes.h"

namespace {
// The summary tells the level that was played, how it ended and what it counted.
void SummariseSession(Engine&, RunSummary& s) {
    const GameManager* session = GameManager::Instance.Get();
    // Without a session the summary keeps its defaults: level 0, result "none" and zeros.
    if (!session)
        return;
    const bool won = session->gameFinished && session->playerWon;
    s.result = !session->gameFinished ? "none" : won ? "won" : "lost";
    // On a win the session's level is taken as already moved on, so a session at level 4 reports
    // level 3; otherwise the number is used as it stands.
    s.level = won ? session->level - 1 : session->level;
    s.kills = session->amountEnemiesKilled;
    s.enemies = session->amountEnemies;
    s.coins = session->coins;
    s.coinsWon = session->amountCoinsWonThisLevel;
    s.stars = won ? GameManager::StarsFor(session->amountEnemiesKilled, session->amountEnemies) : 0;
    if (const Player* player = session->player.Get(); player && player->lightsaber)
        s.throws = player->lightsaber->ThrowCount();
    // Without a CombatStats instance the three fight counters stay 0.
    if (const CombatStats* fight = CombatStats::Instance.Get())
        s.stats = {fight->shots, fight->reflected, fight->blasts};
}
}  // namespace

void RegisterAllTypes() {
    static bool done = false;
    if (done)
        return;
    // Set before the registrations run, so a call made from inside one of them would return at
    // once.
    done = true;
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterAnimTypes();
    RegisterRenderTypes();
    RegisterSlicingTypes();
    RegisterUiTypes();
    RegisterFlowTypes();
    RegisterPoolTypes();
    RegisterPlayerTypes();
    RegisterEnemyTypes();
    RegisterPickupTypes();
    RegisterLevelGenTypes();
    RegisterPresentationTypes();
    RegisterShopTypes();
    RunSummary::SetProvider(SummariseSession);
}

void ConnectGameTrace(Engine& engine) {
    EventManager::SetDeliveryObserver([](const GameEvent& e) { Trace::Bus(e.ClassName()); });
    if (Varnel* sdk = engine.GetSystem<Varnel>()) {
        sdk->AddReportListener([](const VarnelReport& r) {
            const bool progression = r.kind == VarnelReport::Kind::Progression;
            // Progression reports are traced under their status name, every other kind under
            // "Design".
            Trace::Analytics(progression ? VarnelProgressionStatusName(r.status) : "Design", r.name, r.value);
        });
    }
}
