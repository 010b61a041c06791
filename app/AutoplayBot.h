#pragma once
// A player that plays by itself (`boomblade --headless --autoplay`): an input source that reads the
// running game scene at every input step and deflects the joystick as a sensible person would.
//
//   - before the play: a push forward starts it;
//   - saber in the hand, not armed: any move arms it (the player must move between two throws);
//   - armed: walk towards the nearest live enemy until it is within the throw's reach and the
//     character faces it, then let go of the joystick: the player spins and throws. An enemy about
//     to touch the player is answered by letting go at once (the spin's hit box is around the player);
//   - saber in flight: keep away from the enemies (kite) until it is caught;
//   - no enemy chasing and none near: walk to the nearest revealed coin until its magnet takes it;
//   - every enemy dead: pick up the coins still lying about, then run through the finish line.
// Coin hunting has a budget per level (kCoinBudget seconds), so a coin out of reach never stalls it.
// Each move is the safest of a fan of directions (enemies predicted to run at the player, bullets and
// missiles on their straight flight, walls and blocks of the level kept clear), leaning towards the
// goal of the moment. A bullet or missile about to reach the player is met with a spin when the saber
// can be thrown (the spin's hit box sends a bullet back and sets a missile off); otherwise the fan
// steps out of its way.
//
// Deterministic: it reads only the scene and never the wall clock, so a run with the same seed plays
// (and records) the same inputs. A varied bot (`--autoplay random`) turns its fan of directions by a
// fraction of a step and weighs its goal a little more or less, drawn afresh every kVaryEvery seconds
// from its own generator seeded with the run's seed: each seed plays its own game, the same every time.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/input/InputSource.h"
#include "app/WalkGrid.h"
#include "engine/math/Bounds.h"

class Coin;
class Level;
class Opponent;

class AutoplayBot final : public InputSource {
public:
    // What the bot did in its last input step (for tests and traces).
    enum class Phase { Idle, Start, Arm, Approach, Throw, Kite, Collect, Finish };

    // Seconds ahead at which a move's safety is judged (the shorter catches close calls, the longer
    // keeps the player out of corners).
    static constexpr float kShortHorizon = 0.3f;
    static constexpr float kLongHorizon = 0.9f;
    // Clearance (world units, beyond an enemy's own size) under which a nearby enemy is answered with
    // a spin rather than a dodge.
    static constexpr float kSpinClearance = 1.6f;
    // Margin kept from walls and blocks, world units.
    static constexpr float kObstacleMargin = 0.8f;
    // Half the width of a finish line, world units.
    static constexpr float kFinishHalfWidth = 7.0f;
    // How many directions the fan holds.
    static constexpr int kDirections = 32;
    // Coins: how far a coin may lie to be fetched, how clear of the enemies the player must be, and
    // how many seconds of a level may go to fetching.
    static constexpr float kCoinReach = 12.0f;
    static constexpr float kCoinClearance = 7.0f;
    static constexpr float kCoinBudget = 8.0f;
    // A projectile that would pass this close (world units) within kSpinWarning seconds is met
    // with a spin.
    static constexpr float kShotSpinDistance = 2.0f;
    static constexpr float kSpinWarning = 0.35f;

    static constexpr double kVaryEvery = 0.4;

    AutoplayBot() = default;
    // A varied bot drawing from seed (see above).
    explicit AutoplayBot(uint64_t seed) : varied(true), state(seed) {}

    void Poll(Input& input, double time) override;
    glm::vec2 Axes() const override { return axes; }
    Phase LastPhase() const { return phase; }

private:
    struct Threat {
        glm::vec2 position;
        float radius;  // the enemy's own size on the ground
        bool chasing;
    };
    // A bullet on its way out or a missile: it flies straight at a known velocity.
    struct Shot {
        glm::vec2 position;
        glm::vec2 velocity;
        float radius;
    };

    // The best direction of the fan: safety up to safeCap units counts fully, the goal (a unit
    // vector or zero) adds goalWeight × cosine.
    glm::vec2 ChooseDirection(const glm::vec2& from, const glm::vec2& goal, float safeCap,
                              float goalWeight) const;
    float Clearance(const glm::vec2& from, const glm::vec2& to, float horizon) const;
    float ObstaclePenalty(const glm::vec2& p) const;
    void CollectObstacles(Level* level);
    // The nearest revealed coin within reach that is not flying yet, or false.
    bool NearestCoin(const glm::vec2& from, float reach, glm::vec2& at);
    bool FetchCoin(const glm::vec2& from, float dt);
    void CollectShots();
    // The closest a shot comes to a player moving from `from` to `to` over `horizon` seconds, less
    // the shot's size.
    float ShotClearance(const glm::vec2& from, const glm::vec2& to, float horizon) const;

    void Vary(double time);

    glm::vec2 axes{0.0f};
    Phase phase = Phase::Idle;
    bool varied = false;
    uint64_t state = 0;        // splitmix64
    double nextVary = 0.0;
    float fanTurn = 0.0f;      // in steps of the fan, 0 … 1
    float goalScale = 1.0f;
    float moveSpeed = 6.0f;
    std::vector<Threat> threats;
    std::vector<Shot> shots;
    std::vector<Opponent*> scratch;
    std::vector<Coin*> coinScratch;
    float coinTimeLeft = kCoinBudget;
    // Walls and blocks of the level in play, as ground rectangles (x, z in Bounds' x and y).
    Ref<Level> obstaclesOf;
    std::vector<Bounds> obstacles;
    // The way round the walls (branching levels), built with the obstacles.
    WalkGrid walkGrid;
};
