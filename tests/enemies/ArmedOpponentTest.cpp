// Armed enemies: the shot timer that runs only while chasing, the walk and the turn, the shot itself
// (animation, projectile, muzzle flash, aim glow) and the weapon that drops at the first hit.
#include "ArmedFixture.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace {

// Slack for the rounding left by adding up frame times in float.
constexpr float kTimeTolerance = 1e-4f;

class ArmedOpponentTest : public ArmedFixture {};

// The two values add up to the firing interval of 3.5 s: a timer starting at 2.8 has 0.7 s left to
// run.
struct FirstShotCase {
    float timerStart;  // the random start value, seconds
    float firstShot;   // seconds from the start of the chase to the first shot
};

class FirstShotTest : public ArmedFixture, public ::testing::WithParamInterface<FirstShotCase> {};

TEST_P(FirstShotTest, FirstShotComesWhenTheTimerReachesTheIntervalThenEveryIntervalWhileItChases) {
    const FirstShotCase c = GetParam();
    EnemyGroup& group = MakeGroup();
    // Already facing the player, and far off: the longest case lasts 1.5 + 2 * 3.5 = 8.5 s, in
    // which a walk of 2 units per second covers 17 of the 40 units.
    GunOpponent& gunner = PlaceGunEnemy(&group, 1, glm::vec3(0, 0, 40), 180.0f);
    group.Init();
    StartPlay();
    // Replaces the random start value, and must come before the detection, from which the timer
    // runs.
    gunner.SetCurrentTimeBeforeFiringAgain(c.timerStart);
    group.DetectPlayer();

    // Counts whole frames and gives up after 10 s, so an enemy that never fires fails the upper
    // bound below instead of hanging the test.
    const float first = SecondsUntilShots(1);
    // The timer restarts from 0 rather than carrying the excess: each wait rounds up to a frame.
    EXPECT_GE(first, c.firstShot - kTimeTolerance);
    EXPECT_LT(first, c.firstShot + kFrame + kTimeTolerance);
    EXPECT_EQ(gunner.ownAnimator->GetCurrentAnimatorStateInfo(0).name, "IdleFire");
    // An exact comparison holds because the shot sets the timer to zero and the count of frames
    // stops on that same frame.
    EXPECT_EQ(gunner.CurrentTimeBeforeFiringAgain(), 0.0f) << "restarted at the shot";
    EXPECT_EQ(Active<Bullet>().size(), 1u);

    for (int shot = 2; shot <= 3; ++shot) {
        const float gap = SecondsUntilShots(shot);
        // Measured from the frame of the previous shot in whole frames, so the gap may differ from
        // the interval by up to a frame either way.
        EXPECT_GE(gap, gunner.timeBeforeFiringAgain - kFrame - kTimeTolerance);
        EXPECT_LT(gap, gunner.timeBeforeFiringAgain + kFrame + kTimeTolerance);
    }
    // Equals the number of shots only while no earlier bullet has ended and gone inactive.
    EXPECT_EQ(Active<Bullet>().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(TimerStarts, FirstShotTest,
                         ::testing::Values(FirstShotCase{2.8f, 0.7f}, FirstShotCase{2.0f, 1.5f},
                                           FirstShotCase{2.4f, 1.1f}));

TEST_F(ArmedOpponentTest, TheShotTimerStartsBetweenTwoAndTwoPointEightSeconds) {
    float low = 10.0f, high = 0.0f;
    for (int i = 0; i < 40; ++i) {
        // No group and no start of play are needed: the timer has its start value as soon as the
        // enemy has been placed and activated.
        const float start = PlaceGunEnemy(nullptr, 1, glm::vec3(i, 0, 20)).CurrentTimeBeforeFiringAgain();
        low = std::min(low, start);
        high = std::max(high, start);
    }
    EXPECT_GE(low, 2.0f);
    EXPECT_LE(high, 2.8f);
    // Taken over all forty draws, since two alone could fall close together by chance.
    EXPECT_GT(high - low, 0.3f) << "drawn at random, not a fixed value";
}

TEST_F(ArmedOpponentTest, AnArmedEnemyWhoseGroupNeverDetectsThePlayerNeitherMovesNorFires) {
    EnemyGroup& group = MakeGroup();
    GunOpponent& gunner = PlaceGunEnemy(&group, 1, glm::vec3(-3, 0, 12), 180.0f);
    RocketOpponent& rocket = PlaceRocketEnemy(&group, 1, glm::vec3(3, 0, 12), 180.0f);
    group.Init();
    StartPlay();
    const glm::quat facing = gunner.transform().Rotation();
    const float gunTimer = gunner.CurrentTimeBeforeFiringAgain();
    const float rocketTimer = rocket.CurrentTimeBeforeFiringAgain();
    // Long enough to expose a running timer: one that started at 2.0 would have fired at 1.5, 5
    // and 8.5 s.
    Seconds(12.0f);
    EXPECT_EQ(stats->shots, 0);
    EXPECT_TRUE(Active<Bullet>().empty());
    EXPECT_TRUE(Active<Missile>().empty());
    EXPECT_EQ(gunner.transform().Position(), glm::vec3(-3, 0, 12));
    EXPECT_LT(Math::Angle(gunner.transform().Rotation(), facing), 0.01f);
    EXPECT_FALSE(gunner.gun->aimGlow->gameObject().ActiveSelf());
    EXPECT_FALSE(rocket.rocketLauncher->aimGlow->gameObject().ActiveSelf());
    // Compared exactly, as a timer that is not running is not added to at all.
    EXPECT_EQ(gunner.CurrentTimeBeforeFiringAgain(), gunTimer) << "the timer runs only while chasing";
    EXPECT_EQ(rocket.CurrentTimeBeforeFiringAgain(), rocketTimer);
}

struct ChaseCase {
    bool gun;
    float speed;  // units per second toward the player
};

class ChaseTest : public ArmedFixture, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(ChaseTest, WhileChasingTheGunEnemyWalksAtHalfSpeedAndTheRocketEnemyOnlyTurns) {
    const ChaseCase c = GetParam();
    EnemyGroup& group = MakeGroup();
    // Placed facing away from the player (at the origin), 20 units off along +x.
    const glm::vec3 start(20, 0, 0);
    // The casts give both branches one type, which the conditional operator needs; the rest of the
    // test sees only an Opponent.
    Opponent& enemy = c.gun ? static_cast<Opponent&>(PlaceGunEnemy(&group, 1, start, 90.0f))
                            : static_cast<Opponent&>(PlaceRocketEnemy(&group, 1, start, 90.0f));
    group.Init();
    StartPlay();
    group.DetectPlayer();
    // 500 degrees per second: the half turn toward the player takes 0.36 s.
    Seconds(0.18f);
    // The angle still to turn: 500 * 0.18 = 90 degrees are done, which leaves 90 of the 180.
    const float halfway = Math::Angle(enemy.transform().Rotation(), Math::LookRotation(glm::vec3(-1, 0, 0)));
    EXPECT_NEAR(halfway, 90.0f, 2.0f);
    Seconds(0.32f);
    EXPECT_LT(Math::Angle(enemy.transform().Rotation(), Math::LookRotation(glm::vec3(-1, 0, 0))), 0.5f);
    const glm::vec3 moved = enemy.transform().Position() - start;
    // After 0.18 + 0.32 = 0.5 s the gun enemy is 2 * 0.5 = 1 unit nearer, so it walks from the
    // start and does not wait for the turn to end.
    EXPECT_NEAR(-moved.x, c.speed * 0.5f, 0.05f);
    // No sideways drift: the walk heads for the player, not along the facing, which sweeps through
    // the z axis during the turn.
    EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChaseTest, ::testing::Values(ChaseCase{true, 2.0f}, ChaseCase{false, 0.0f}));

TEST_F(ArmedOpponentTest, TheAimGlowGrowsDuringTheLastMomentsBeforeAShotAndHidesAtIt) {
    EnemyGroup& group = MakeGroup();
    GunOpponent& gunner = PlaceGunEnemy(&group, 1, glm::vec3(0, 0, 40), 180.0f);
    Transform& glow = *gunner.gun->aimGlow;
    group.Init();
    StartPlay();
    gunner.SetCurrentTimeBeforeFiringAgain(2.0f);
    group.DetectPlayer();
    Seconds(0.8f);  // 2.8 of 3.5: not yet within the warning
    EXPECT_FALSE(glow.gameObject().ActiveSelf());
    Seconds(0.4f);  // 3.2 of 3.5: half way through it
    ASSERT_TRUE(glow.gameObject().ActiveSelf());
    // The first 0.5 is the scale the fixture gave the glow, the second the progress: the warning
    // covers the last 0.6 s, and at 3.2 there are 0.3 s of it gone.
    EXPECT_NEAR(glow.LocalScale().x, 0.5f * 0.5f, 0.03f);
    // Brings the sum to 3.55 s, just past the shot at 3.5; the restarted timer is then far from
    // the next warning, so the glow stays hidden.
    Seconds(0.35f);
    EXPECT_EQ(stats->shots, 1);
    EXPECT_FALSE(glow.gameObject().ActiveSelf());
}

TEST_F(ArmedOpponentTest, AShotWithAnEmptyPoolStillFlashesAnimatesAndRestartsTheTimer) {
    EmptyPoolOf("Bullet");
    EnemyGroup& group = MakeGroup();
    GunOpponent& gunner = PlaceGunEnemy(&group, 1, glm::vec3(0, 0, 40), 180.0f);
    group.Init();
    StartPlay();
    // Only 0.01 s short of the interval, so the single frame below carries the timer over it.
    gunner.SetCurrentTimeBeforeFiringAgain(3.49f);
    group.DetectPlayer();
    Frames(1);
    // A shot without a projectile is not counted, so waiting on the counter would not notice it;
    // the flash, the animation and the timer show that it took place.
    EXPECT_EQ(stats->shots, 0) << "no projectile left";
    EXPECT_TRUE(Active<Bullet>().empty());
    EXPECT_TRUE(gunner.gun->fireParticles->IsPlaying());
    EXPECT_EQ(gunner.ownAnimator->GetCurrentAnimatorStateInfo(0).name, "IdleFire");
    EXPECT_EQ(gunner.CurrentTimeBeforeFiringAgain(), 0.0f);
}

struct DropCase {
    bool gun;
    int life;
    float yaw;
};

class DropTest : public ArmedFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, AHitDropsTheWeaponWithTheFixedWorldImpulseAndSplitsIntoUnarmedChildren) {
    const DropCase c = GetParam();
    EnemyGroup& group = MakeGroup();
    const glm::vec3 at(2, 0, 9);
    ArmedOpponent& enemy = c.gun ? static_cast<ArmedOpponent&>(PlaceGunEnemy(&group, c.life, at, c.yaw))
                                 : static_cast<ArmedOpponent&>(PlaceRocketEnemy(&group, c.life, at, c.yaw));
    Weapon& weapon = *enemy.HeldWeapon();
    group.Init();
    StartPlay();
    // The held state is asserted first, so that the opposite values after the hit can only come
    // from the drop.
    ASSERT_TRUE(weapon.ownRigidbody->isKinematic);
    ASSERT_FALSE(weapon.ownRigidbody->useGravity);
    ASSERT_FALSE(weapon.ownCollider->Enabled());
    const glm::vec3 weaponAt = weapon.transform().Position();

    SaberHits(enemy);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_FALSE(enemy.gameObject().ActiveSelf());
    // Dropped: a free physics object that stayed where the hand held it.
    EXPECT_TRUE(weapon.HasFallen());
    // The enemy is inactive by now, so a weapon still parented to its hand would be inactive in
    // the hierarchy with it.
    EXPECT_EQ(weapon.transform().Parent(), nullptr);
    EXPECT_TRUE(weapon.gameObject().ActiveInHierarchy());
    EXPECT_LT(glm::distance(weapon.transform().Position(), weaponAt), 1e-4f);
    EXPECT_FALSE(weapon.ownRigidbody->isKinematic);
    EXPECT_TRUE(weapon.ownRigidbody->useGravity);
    EXPECT_TRUE(weapon.ownCollider->Enabled());
    // (0, 3, 5) in world axes whatever the enemy faced, as an impulse and an angular impulse.
    const glm::vec3 v = weapon.ownRigidbody->Velocity() * kWeaponMass;
    // Velocity times mass gives back the impulse: with a mass of 2 the weapon moves at (0, 1.5,
    // 2.5). This has to be read before another physics step, in which gravity would already lower
    // y.
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 3.0f, 1e-4f);
    EXPECT_NEAR(v.z, 5.0f, 1e-4f);
    const glm::vec3 w = weapon.ownRigidbody->AngularVelocity();
    EXPECT_GT(glm::length(w), 0.0f);
    // The cross product of two unit vectors has the sine of their angle as its length, so 0.2
    // allows about 11.5 degrees. The spin is not exactly parallel to the impulse because the box
    // turns more easily about some axes than others.
    EXPECT_LT(glm::length(glm::cross(glm::normalize(w), glm::normalize(glm::vec3(0, 3, 5)))), 0.2f)
        << "spun about the same world vector";

    const auto alive = ActiveOpponents();
    // A life of 2 splits into four children with one life each, while a life of 1 leaves nothing;
    // the enemy that was hit is inactive and not among them.
    EXPECT_EQ(alive.size(), c.life > 1 ? 4u : 0u);
    for (Opponent* child : alive) {
        EXPECT_EQ(dynamic_cast<ArmedOpponent*>(child), nullptr) << "children are basic opponents";
        EXPECT_EQ(child->gameObject().GetComponentInChildren<Weapon>(), nullptr);
        EXPECT_EQ(child->Life(), c.life - 1);
    }
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    // The test never calls DetectPlayer, so it is the hit itself that alerts the group.
    EXPECT_TRUE(group.WasPlayerDetected());
}

// The turned cases are what prove the world axes: at a yaw of 270 an impulse in the enemy's own
// axes would come out as (-5, 3, 0), while at 0 the two agree.
INSTANTIATE_TEST_SUITE_P(Kinds, DropTest,
                         ::testing::Values(DropCase{true, 2, 0.0f}, DropCase{false, 2, 135.0f},
                                           DropCase{true, 1, 270.0f}));

TEST_F(ArmedOpponentTest, AnArmedEnemyKeepsItsOwnScaleAndStandsForItsWholeSplitTree) {
    EnemyGroup& group = MakeGroup();
    GunOpponent& gunner = PlaceGunEnemy(&group, 2, glm::vec3(0, 0, 9));
    gunner.transform().SetLocalScale(glm::vec3(1.5f));
    // Switched off and on again so that whatever runs on activation meets the new scale and has
    // its chance to overwrite it.
    gunner.gameObject().SetActive(false);
    gunner.gameObject().SetActive(true);
    EXPECT_EQ(gunner.transform().LocalScale(), glm::vec3(1.5f)) << "Init leaves an armed enemy as placed";
    group.Init();
    // One enemy with a life of 2 counts as itself and the four children it will split into, 1 + 4
    // = 5, before any hit.
    EXPECT_EQ(group.GetAmountEnemies(), 5);
    EXPECT_EQ(session->amountEnemies, 5);
}

}  // namespace
