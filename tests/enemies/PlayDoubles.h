#pragma once
// Stand-ins for what the enemies report to: the session, the player's targeting and the saber. Each
// records what it was told, so that the enemy tests need neither the game flow nor the player.
#include <memory>
#include <vector>

#include "enemies/EnemyHitFeedback.h"
#include "enemies/EnemyTargeting.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameSession.h"

class Opponent;

// Counts like the game's session: enemies reported, kills, coins; only the first finish counts, and it
// raises the end of play on the bus.
class RecordingSession final : public GameSession {
public:
    int amountEnemies = 0;
    int amountEnemiesKilled = 0;
    int coinsPickedUp = 0;
    bool gameFinished = false;
    bool playerWon = false;
    int finishCalls = 0;

    void FinishGame(bool hasWon) override {
        ++finishCalls;
        if (gameFinished)
            return;
        gameFinished = true;
        playerWon = hasWon;
        if (EventManager* bus = EventManager::Instance())
            bus->QueueEvent(std::make_shared<GameFinishedEvent>(hasWon));
    }
    void AddAmountEnemies(int numberEnemies) override { amountEnemies += numberEnemies; }
    void KillEnemy() override { ++amountEnemiesKilled; }
    void OnCoinPickedUp() override { ++coinsPickedUp; }
    bool IsGameFinished() const override { return gameFinished; }
    void Awake() override { BecomeCurrent(); }
};

class RecordingTargeting final : public EnemyTargeting {
public:
    std::vector<Opponent*> killed;
    void OnEnemyKilled(Opponent* opponent) override { killed.push_back(opponent); }
    void Awake() override { BecomeCurrent(); }
};

class RecordingHitFeedback final : public EnemyHitFeedback {
public:
    int pulses = 0;
    void Pulse() override { ++pulses; }
    void Awake() override { BecomeCurrent(); }
};
