#include "flow/Level.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "flow/FinishLine.h"
#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "gamecore/GameConstants.h"
#include "pickups/Coin.h"
#include "pools/Pool.h"
#include "flow/GameManager.h"

void Level::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("finishLine", finishLine);
    v.Field("isBossLevel", isBossLevel);
}

void Level::Start() {
    // A generated level's finish line comes with its layout, built just before this step.
    if (!finishLine)
        finishLine = gameObject().GetComponentInChildren<FinishLine>();
    if (!finishLine)
        Log::Error("Level '" + gameObject().Name() + "' has no finish line: it cannot be won");
    if (isBossLevel && finishLine)
        finishLine->gameObject().SetActive(false);
    // Every active group under the level, in hierarchy order, gathers its enemies, which report the
    // kills they stand for to the session.
    std::vector<EnemyGroup*> groups;
    gameObject().GetComponentsInChildren(groups);
    for (EnemyGroup* group : groups) group->Init();
    WarmPools();
    if (GameManager* session = GameManager::Instance.Get())
        session->SetLevel(this);
}

// The splits' children and the coins' pick-up effects come from the world pool: it is made as
// large as the level's content can need at once (every enemy splitting, every coin taken together,
// as the magnet does after a win), so that play does not copy a template.
void Level::WarmPools() {
    Pool* pool = Pool::Instance.Get();
    if (!pool)
        return;
    std::vector<Opponent*> enemies;
    gameObject().GetComponentsInChildren(enemies);
    size_t children = 0;
    for (const Opponent* enemy : enemies)
        children += static_cast<size_t>(Opponent::PooledChildrenPeak(enemy->life));
    pool->Warm(PoolTags::kBasicOpponent, children);
    std::vector<Coin*> coins;
    gameObject().GetComponentsInChildren(coins, true);
    pool->Warm(PoolTags::kCoinPickUp, coins.size());
}

void Level::Cleared() {
    if (finishLine)
        finishLine->Appear(isBossLevel);
}

Transform* Level::GetFinishLineTransform() const {
    return finishLine ? &finishLine->transform() : nullptr;
}
