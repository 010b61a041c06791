#pragma once
// What the rest of the game may ask of the play in progress: the session object of the game scene
// (GameManager) implements it. Enemies, pickups and the player reach the session through Current()
// alone, so that they build and test without the game flow.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameSession : public Component {
public:
    // The session of the loaded game scene (set by its creation step), or nullptr.
    static GameSession* Current() { return s_current.Get(); }

    // Ends the play; only the first call after the start counts.
    virtual void FinishGame(bool hasWon) = 0;
    // The play is lost to what touched the player (an enemy, a bullet, a missile): the session may
    // show it, then it ends the play as FinishGame(false).
    virtual void LoseTo(const Transform& /*culprit*/) { FinishGame(false); }
    // A placed enemy reports the kills it stands for.
    virtual void AddAmountEnemies(int numberEnemies) = 0;
    // One enemy died.
    virtual void KillEnemy() = 0;
    virtual void OnCoinPickedUp() = 0;
    virtual bool IsGameFinished() const = 0;

protected:
    void BecomeCurrent() { s_current = this; }

private:
    inline static Ref<GameSession> s_current;
};
