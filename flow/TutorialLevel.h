#pragma once
// Level 0, which teaches the game. Its instruction steps and rising platforms come with the
// tutorial work; until then it plays as a plain level.
#include "flow/Level.h"

class TutorialLevel : public Level {
public:
    // Told of every kill by the session.
    virtual void UpdateEnemiesKilled(int /*amountEnemiesKilled*/) {}
};
