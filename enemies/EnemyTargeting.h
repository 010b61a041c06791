#pragma once
// What keeps track of enemies to aim at and must forget the dead ones (the player's wide detector).
// The enemies reach it through Current() so that they need nothing of the player to build.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Opponent;

class EnemyTargeting : public Component {
public:
    // The one set by the last creation step of an implementer, or nullptr.
    static EnemyTargeting* Current() { return s_current.Get(); }

    // An enemy has lost a life and ended (a split one too: its children are new enemies).
    virtual void OnEnemyKilled(Opponent* opponent) = 0;

protected:
    void BecomeCurrent() { s_current = this; }

private:
    inline static Ref<EnemyTargeting> s_current;
};
