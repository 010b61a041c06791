#pragma once
#include "engine/core/Transform.h"
#include "gamecore/GameEvent.h"

// Play has started; the player's placement node travels with it.
class GameStartedEvent final : public GameEvent {
public:
    explicit GameStartedEvent(Transform* player) : playerTransform(player) {}
    Ref<Transform> playerTransform;
};
