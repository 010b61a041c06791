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
// An enemy behind a wall or a block is walked round to, never thrown at; one that outlives
// kThrowsBeforeClosingIn throws in a row is walked up to and spun at, and given up after
// kCloseInSeconds of that (or of walking at it without getting closer), so that an enemy pushed
// into a wall or against its far side never stalls the play.
// Each move is the safest of a fan of directions (enemies predicted to run at the player, bullets and
// missiles on their straight flight, walls and blocks of the level kept clear), leaning towards the
// goal of the moment. A bullet or missile about to reach the player is met with a spin when the saber
// can be thrown (the spin's hit box sends a bullet back and sets a missile off); otherwise the fan
// steps out of its way.
//
// Skills (`--autoplay expert|novice|forward`):
//   - expert: all of the above, deciding at every input step;
//   - novice: a weaker player. Its reaction delay holds each decision for a while (0.35 s, varied by
//     ±30 %) before it looks again; its aim error lets go of the joystick before the character
//     faces the target (the allowed angle widened by |N(0, 25°)|, drawn per throw) and misjudges the
//     reach (× 1 + N(0, 0.25)); the aim error grows with the distance (its drawn size at 6 units,
//     twice that at 12); it sees enemies and shots only within 4 units (beyond an enemy's size)
//     when it judges a move's safety or answers a shot; it dodges late (a spin only within 0.3 units of an enemy, a shot
//     noticed 0.05 s before it arrives, and 0.12 s / 0.35 s of look-ahead for the safety of a move
//     where the expert takes 0.3 s / 0.9 s), and it keeps away from enemies without looking for
//     open ground behind it (the expert does not back into walls);
//   - random: the expert, varied: it turns its fan of directions by a fraction of a step and weighs
//     its goal a little more or less, drawn afresh every kVaryEvery seconds, so that each seed plays
//     its own game (the novice is varied the same way);
//   - forward: holds the joystick forward and nothing else: the check that a level cannot be won by
//     running (`boomblade balance`).
//
// Deterministic: it reads only the scene, never the wall clock; the variation and the novice's errors
// come from its own generators seeded by the run's seed, so a run with the same seed plays (and records) the same
// inputs.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/input/InputSource.h"
#include "app/KindFilter.h"
#include "app/WalkGrid.h"
#include "engine/math/Bounds.h"

class Bullet;
class Coin;
class Collider;
class Level;
class Missile;
class Opponent;

class AutoplayBot final : public InputSource {
public:
    // How well the bot plays: the numbers of its player model.
    struct Skill {
        std::string name;
        bool holdForward = false;
        bool varied = false;  // the fan turned and the goal weighed anew every kVaryEvery seconds
        float reactionDelay = 0.0f;  // seconds a decision is held (each varied by ±30 %)
        float aimError = 0.0f;       // standard deviation of the extra let-go angle, radians
        float reachError = 0.0f;     // standard deviation of the misjudged reach, as a share
        float spinClearance = 1.6f;  // world units beyond an enemy's size under which it spins
        float spinWarning = 0.35f;   // seconds before a shot arrives that it answers it
        float shortHorizon = 0.3f;   // seconds ahead at which a move's safety is judged,
        float longHorizon = 0.9f;    // near and far
        // Enemies and shots farther than this (world units, beyond an enemy's size) are not weighed
        // when a move's safety is judged, nor shots answered; 0 sees everything. The enemy to walk
        // to is still the nearest one anywhere (the screen shows them all).
        float perception = 0.0f;
        // The aim error is its drawn size at this distance to the target, proportionally more
        // beyond and less nearer (world units); 0 keeps it the same at every distance.
        float aimErrorDistance = 0.0f;
        // Keeping away (saber out, arming, turning), the weight of kRoomLook units of open ground
        // ahead of a direction, so that it does not end against a wall; 0 looks only at the enemies.
        float kiteRoom = 1.5f;
    };
    static Skill Expert();
    static Skill Novice();
    static Skill Random();
    static Skill Forward();
    // The skill of that name ("expert", "novice", "random", "forward"), or nullopt.
    static std::optional<Skill> SkillNamed(const std::string& name);

    explicit AutoplayBot(Skill skill = Expert(), uint64_t seed = 1);

    // What the bot did in its last input step (for tests and traces).
    enum class Phase { Idle, Start, Arm, Approach, Throw, Kite, Collect, Finish };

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
    // A projectile that would pass this close (world units) within the skill's spinWarning seconds
    // is met with a spin.
    static constexpr float kShotSpinDistance = 2.0f;
    // The size a missile is given when its path is judged: more than its body, since a hit is the
    // end and several posts fire at once.
    static constexpr float kMissileMargin = 1.2f;

    static constexpr double kVaryEvery = 0.4;
    // How far ahead open ground is looked for when keeping away (Skill::kiteRoom).
    static constexpr float kRoomLook = 5.0f;
    // The clearance (world units) from which open ground counts fully; less below it.
    static constexpr float kRoomSafe = 2.0f;
    // An enemy that outlives this many throws in a row (one pressed into a wall, where the saber
    // meets the wall first) is walked up to and spun at: its reach, world units.
    static constexpr int kThrowsBeforeClosingIn = 3;
    static constexpr float kCloseInReach = 2.2f;
    // Seconds of closing in after which such an enemy is given up (the finish line still ends the level).
    static constexpr float kCloseInSeconds = 6.0f;
    // An enemy walked at for kCloseInSeconds without getting this much closer is given up too.
    static constexpr float kCloserBy = 0.5f;
    // Cells of the walk grid an input step samples, with those its questions needed first, unless
    // they need more (a count, not a time, so that a run does the same work at the same step on
    // any machine).
    static constexpr int kGridSamplesPerStep = 1024;


    void Poll(Input& input, double time) override;
    glm::vec2 Axes() const override { return axes; }
    Phase LastPhase() const { return phase; }
    const Skill& GetSkill() const { return skill; }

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
    // roomWeight adds that much for a direction with kRoomLook units of open ground ahead (less
    // for less), so that keeping away does not end against a wall.
    glm::vec2 ChooseDirection(const glm::vec2& from, const glm::vec2& goal, float safeCap,
                              float goalWeight, float roomWeight = 0.0f);
    float Clearance(const glm::vec2& from, const glm::vec2& to, float horizon) const;
    float ObstaclePenalty(const glm::vec2& p) const;
    void CollectObstacles(Level* level);
    // The nearest revealed coin within reach that is not flying yet, or false.
    bool NearestCoin(const glm::vec2& from, float reach, glm::vec2& at);
    bool FetchCoin(const glm::vec2& from, float dt);
    void CollectShots(const glm::vec2& me);
    // The closest a shot comes to a player moving from `from` to `to` over `horizon` seconds, less
    // the shot's size.
    float ShotClearance(const glm::vec2& from, const glm::vec2& to, float horizon) const;

    void Vary(double time);

    // A decision now (sets the time since the last one, and when the next one is due).
    void Look(double time);
    void Decide();
    // The throws made in a row at this target, the last one counted when the count moved on.
    int CountThrowsAt(const Opponent* target, int throwCount);
    void GiveUpIfNoCloser(const Opponent* target, float distance, float dt);
    // A fresh aim and reach error for the next throw (zero for the expert).
    void DrawThrowErrors();

    Skill skill;
    std::mt19937 random;
    double nextDecision = 0.0;
    double lastDecision = -1.0;
    float sinceDecision = 0.0f;
    float aimSlack = 0.0f;
    float reachScale = 1.0f;
    bool wasReady = false;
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
    KindFilter<Opponent> opponentKind;
    KindFilter<Coin> coinKind;
    KindFilter<Bullet> bulletKind;
    KindFilter<Missile> missileKind;
    KindFilter<Collider> colliderKind;
    std::vector<Collider*> colliders;
    float coinTimeLeft = kCoinBudget;
    const Opponent* lastTarget = nullptr;
    int lastThrowCount = 0;
    int throwsAtTarget = 0;
    float closingIn = 0.0f;
    std::vector<const Opponent*> givenUp;
    const Opponent* approached = nullptr;
    float closest = 0.0f;
    float approachStalled = 0.0f;
    // Walls and blocks of the level in play, as ground rectangles (x, z in Bounds' x and y).
    Ref<Level> obstaclesOf;
    std::vector<Bounds> obstacles;
    std::vector<Bounds> nearObstacles;  // those within a step's reach of the player
    // The way round the walls (branching levels), built with the obstacles, sampled in rings round
    // where the player stood then.
    WalkGrid walkGrid;
    glm::vec2 gridFrom{0.0f};
};
