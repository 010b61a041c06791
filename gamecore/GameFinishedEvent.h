#pragma once
#include "gamecore/GameEvent.h"

// Play has ended, won or lost.
class GameFinishedEvent final : public GameEvent {
public:
    explicit GameFinishedEvent(bool won) : hasWon(won) {}
    bool hasWon;
};
