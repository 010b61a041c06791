#pragma once
#include "engine/core/Transform.h"
#include "flow/GameEvent.h"

// An enemy died. Part of the vocabulary; nothing raises it today.
class EnemyKilledEvent final : public GameEvent {
public:
    EnemyKilledEvent(Transform* enemy, Opponent* who) : enemyTransform(enemy), opponent(who) {}
    Ref<Transform> enemyTransform;
    Opponent* opponent;
};
