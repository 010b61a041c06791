// Bullets and missiles: how the weapons launch them, how they fly and for how long, and what their
// contacts do, the contacts coming from the physics world as in play.
#include "ArmedFixture.h"

#include "engine/math/MathUtil.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Launch and flight (no physics: nothing to touch)

struct LaunchCase {
    bool gun;
    float firePitch;  // degrees; positive tilts the fire point's forward axis down
};

class LaunchTest : public ArmedFixture, public ::testing::WithParamInterface<LaunchCase> {};

// Checks the shot before a frame has run, then over 30 frames of flight. Direction, distance and
// height are compared apart, so a failure tells which of them went wrong.
TEST_P(LaunchTest, ABulletFliesLevelWhateverTheFirePointsTiltAndAMissileFollowsIt) {
    const LaunchCase c = GetParam();
    const float yaw = 30.0f;
    ArmedOpponent& enemy =
        c.gun ? static_cast<ArmedOpponent&>(PlaceGunEnemy(nullptr, 1, glm::vec3(0, 0, 20), yaw, c.firePitch))
              : static_cast<ArmedOpponent&>(PlaceRocketEnemy(nullptr, 1, glm::vec3(0, 0, 20), yaw, c.firePitch));
    Weapon& weapon = *enemy.HeldWeapon();
    const Transform& muzzle = *weapon.firePoint;
    weapon.Fire();

    Component* projectile = c.gun ? static_cast<Component*>(Active<Bullet>().at(0))
                                  : static_cast<Component*>(Active<Missile>().at(0));
    Transform& shot = projectile->transform();
    EXPECT_LT(glm::distance(shot.Position(), muzzle.Position()), 1e-4f);
    EXPECT_EQ(shot.Parent(), nullptr) << "detached from the fire point again";
    const glm::vec3 scale = c.gun ? glm::vec3(1.2f, 1.2f, 2.5f) : glm::vec3(15.0f);
    EXPECT_LT(glm::distance(shot.LocalScale(), scale), 1e-4f);
    EXPECT_TRUE(weapon.fireParticles->IsPlaying());

    // The gun's fire point faces back into the enemy, the launcher's faces out with it: either way
    // the projectile leaves along the enemy's facing, the missile with the fire point's tilt.
    const glm::vec3 pitched = c.gun ? -muzzle.Forward() : muzzle.Forward();
    // Dropping y shortens the vector, so it is normalized again: at a pitch of 30 degrees y is 0.5
    // in size and the level part only 0.866 long.
    const glm::vec3 expected =
        c.gun ? glm::normalize(glm::vec3(pitched.x, 0.0f, pitched.z)) : pitched;
    const glm::vec3 before = shot.Position();
    Frames(30);
    const glm::vec3 travel = shot.Position() - before;
    EXPECT_NEAR(glm::length(travel), 10.0f * 30 * kFrame, 1e-3f);
    EXPECT_LT(glm::distance(glm::normalize(travel), expected), 1e-3f);
    // Yaw leaves y alone, so the height depends on pitch only. At 30 degrees the missile sinks by
    // half the distance flown, as -sin(30) is -0.5; at -25 it climbs by about 0.42 of it.
    const float climb = c.gun ? 0.0f : -std::sin(c.firePitch * Math::kDeg2Rad) * glm::length(travel);
    EXPECT_NEAR(travel.y, climb, 1e-3f);
    EXPECT_EQ(stats->shots, 1);
}

INSTANTIATE_TEST_SUITE_P(Tilts, LaunchTest,
                         ::testing::Values(LaunchCase{true, 0.0f}, LaunchCase{true, -25.0f},
                                           LaunchCase{true, 30.0f}, LaunchCase{false, 0.0f},
                                           LaunchCase{false, -25.0f}, LaunchCase{false, 30.0f}));

struct LifetimeCase {
    bool bullet;
    // Seconds from launch until the projectile goes back to its pool by itself.
    float lifetime;
};

class LifetimeTest : public ArmedFixture, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(LifetimeTest, AProjectileThatMeetsNothingReturnsToItsPoolAfterItsLifetimeAndStartsAfreshWhenReused) {
    const LifetimeCase c = GetParam();
    const char* tag = c.bullet ? "Bullet" : "Missile";
    Component* first = c.bullet ? static_cast<Component*>(&Launch<Bullet>(tag, glm::vec3(0, 1, 50), 0.0f))
                                : static_cast<Component*>(&Launch<Missile>(tag, glm::vec3(0, 1, 50), 0.0f));
    GameObject& go = first->gameObject();
    // The two waits bracket the moment: a bullet is still out at about 14.95 s and gone at about
    // 15.01 s, a missile at 9.95 s and 10.01 s.
    Seconds(c.lifetime - 0.05f);
    EXPECT_TRUE(go.ActiveSelf());
    Seconds(0.06f);
    EXPECT_FALSE(go.ActiveSelf()) << "back in the pool";

    if (c.bullet) {
        Bullet& again = Launch<Bullet>(tag, glm::vec3(5, 1, 0), 0.0f);
        EXPECT_EQ(&again, first) << "the pool hands out the same copy";
        // An age left over from the first flight would already be at the limit and end this one at
        // once.
        EXPECT_EQ(again.CurrentLiveLife(), 0.0f);
        EXPECT_FALSE(again.IsReversed());
        EXPECT_EQ(again.trailRenderer->PointCount(), 0u) << "no streak from where it last flew";
    } else {
        Missile& again = Launch<Missile>(tag, glm::vec3(5, 1, 0), 0.0f);
        EXPECT_EQ(&again, first);
        EXPECT_EQ(again.CurrentLiveLife(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LifetimeTest,
                         ::testing::Values(LifetimeCase{true, 15.0f}, LifetimeCase{false, 10.0f}));

// Calls the contact and the blast directly, with the effect objects taken away. The turn, the
// missile's return to its pool and the counts in stats must not depend on an effect being there.
TEST_F(ArmedFixture, WithoutEffectsInThePoolAReflectionAndABlastStillHappen) {
    EmptyPoolOf("BulletReflect");
    EmptyPoolOf("RocketExplosion");
    Bullet& bullet = Launch<Bullet>("Bullet", glm::vec3(0, 1, 5), 180.0f);
    bullet.OnTriggerEnter(*saberCollider);
    EXPECT_TRUE(bullet.IsReversed());
    EXPECT_LT(glm::distance(bullet.transform().Forward(), glm::vec3(0, 0, 1)), 1e-4f);
    EXPECT_EQ(ActiveNamed("BulletReflect"), 0);

    Missile& missile = Launch<Missile>("Missile", glm::vec3(0, 1, 5), 0.0f);
    missile.Explode();
    EXPECT_FALSE(missile.gameObject().ActiveSelf());
    EXPECT_EQ(stats->blasts, 1);
    EXPECT_EQ(stats->reflected, 1);
}

// ---------------------------------------------------------------------------------------------
// Contacts, as the physics world reports them

class ProjectileContactTest : public ArmedFixture {
protected:
    // gtest constructs the fixture before it calls SetUp, so the flag is already set when
    // ArmedFixture::SetUp runs.
    ProjectileContactTest() { usePhysics = true; }
    void SetUp() override {
        ArmedFixture::SetUp();
        // Kinematic bodies are not pushed by contacts or pulled down by gravity, so the player and
        // the saber stay where a test puts them.
        auto* body = playerBody->AddComponent<Rigidbody>();
        body->isKinematic = true;
        playerBody->transform().SetPosition(glm::vec3(0, 0, 0));
        saberCollider->isTrigger = true;
        saberCollider->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        // Parked 30 units to the side, clear of the flight lines near x = 0, until a test needs
        // it.
        MoveSaber(glm::vec3(30, 0, 0));
    }
    void MoveSaber(const glm::vec3& at) { saberCollider->gameObject().transform().SetPosition(at); }
    // Frames of one fixed step each, until done() or the limit.
    template <class Fn>
    int StepsUntil(Fn done, int limit = 600) {
        // done() is asked before each tick, so a condition that already holds costs no step.
        // Running into the limit is not reported as a failure; the caller has to check its
        // condition afterwards.
        int n = 0;
        while (!done() && n < limit) {
            engine.Tick(engine.GetTime().fixedDeltaTime);
            ++n;
        }
        return n;
    }
    void Steps(int n) {
        StepsUntil([] { return false; }, n);
    }
    // A group that only a hit can alert: its zone is off, so the player's body does not count.
    EnemyGroup& IdleGroup() {
        EnemyGroup& group = MakeGroup();
        group.ownCollider->SetEnabled(false);
        return group;
    }
    float Step() { return engine.GetTime().fixedDeltaTime; }
};

// The enemy at z = 5 stands on the line from z = 10 to the player at the origin, with the saber
// out of the way. The bullet has to cross the one and end on the other.
TEST_F(ProjectileContactTest, AnOutboundBulletPassesThroughEnemiesAndEndsTheLevelOnThePlayer) {
    EnemyGroup& group = IdleGroup();
    Opponent& enemy = PlaceEnemy(&group, 1, glm::vec3(0, 0, 5));
    group.Init();
    StartPlay();
    Bullet& bullet = Launch<Bullet>("Bullet", glm::vec3(0, 0.3f, 10), 180.0f);
    StepsUntil([&] { return !bullet.gameObject().ActiveSelf(); });
    EXPECT_FALSE(bullet.gameObject().ActiveSelf()) << "ended on the player";
    EXPECT_FALSE(enemy.IsDead());
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
    // 0.5 is the front of the player's box. Contacts are noticed once per step, hence the wide
    // tolerance, yet the enemy at z = 5 lies far outside it.
    EXPECT_NEAR(bullet.transform().Position().z, 0.5f + 0.1f, 0.25f) << "at the player's box, not before";
}

// The bullet comes in 0.2 to the side and 0.3 up, so a return aimed at a centre instead of
// straight back would show as sideways travel.
TEST_F(ProjectileContactTest, TheSaberSendsABulletBackAlongItsLineAtThreeTimesItsSpeedAndOnlyOnce) {
    MoveSaber(glm::vec3(0, 0, 3));
    Bullet& bullet = Launch<Bullet>("Bullet", glm::vec3(0.2f, 0.3f, 8), 180.0f);
    StepsUntil([&] { return bullet.IsReversed(); });
    ASSERT_TRUE(bullet.IsReversed());
    EXPECT_EQ(stats->reflected, 1);
    EXPECT_EQ(ActiveNamed("BulletReflect"), 1);
    const glm::vec3 turned = bullet.transform().Position();
    Steps(10);
    const glm::vec3 travel = bullet.transform().Position() - turned;
    EXPECT_NEAR(travel.z, 30.0f * 10 * Step(), 1e-3f);
    EXPECT_NEAR(travel.x, 0.0f, 1e-4f);
    EXPECT_NEAR(travel.y, 0.0f, 1e-4f);

    // Meeting the saber again changes nothing.
    MoveSaber(bullet.transform().Position() + glm::vec3(0, 0, 1.2f));
    const glm::vec3 before = bullet.transform().Position();
    Steps(10);
    EXPECT_TRUE(bullet.gameObject().ActiveSelf());
    EXPECT_NEAR((bullet.transform().Position() - before).z, 30.0f * 10 * Step(), 1e-3f);
    EXPECT_EQ(stats->reflected, 1);
    EXPECT_FALSE(session->gameFinished);
}

TEST_F(ProjectileContactTest, AReflectedBulletPassesThePlayerAndCostsAChildInItsInvincibleWindowOneLife) {
    StartPlay();
    MoveSaber(glm::vec3(0, 0, 3));
    Bullet& bullet = Launch<Bullet>("Bullet", glm::vec3(0, 0.3f, 6), 180.0f);
    StepsUntil([&] { return bullet.IsReversed(); });
    ASSERT_TRUE(bullet.IsReversed());
    MoveSaber(glm::vec3(30, 0, 0));
    // The player steps into the bullet's way back; a fresh child stands further on.
    playerBody->transform().SetPosition(glm::vec3(0, 0, 7));
    GameObject& go = engine.CreateObject("Child");
    // The child is set up while inactive and switched on last, so it does not run half configured.
    go.SetActive(false);
    go.transform().SetPosition(glm::vec3(0, 0, 11));
    Opponent& child = Configure(go, 1);
    child.ParentInit(1, &playerBody->transform(), glm::vec3(0, 0, 14), nullptr);
    go.SetActive(true);

    // Some 7 units at 30 per second take about a quarter of a second, so the bullet arrives while
    // the child's window is still open.
    StepsUntil([&] { return !bullet.gameObject().ActiveSelf(); }, 60);
    EXPECT_FALSE(session->gameFinished) << "a reflected bullet passes through the player";
    EXPECT_TRUE(child.IsDead());
    EXPECT_TRUE(child.IsTemporaryInvincible()) << "hit inside its invincible window";
    EXPECT_FALSE(bullet.gameObject().ActiveSelf());
    EXPECT_EQ(session->amountEnemiesKilled, 1);
}

TEST_F(ProjectileContactTest, AReflectedBulletHitsOnlyTheFirstEnemyAndLeavesItsGroupIdle) {
    EnemyGroup& group = IdleGroup();
    // Placed with 2, this enemy leaves four children when it dies. The bullet is used up by that
    // hit and does not get to the enemy at z = 13.
    Opponent& first = PlaceEnemy(&group, 2, glm::vec3(0, 0, 9));
    Opponent& second = PlaceEnemy(&group, 1, glm::vec3(0, 0, 13));
    group.Init();
    StartPlay();
    MoveSaber(glm::vec3(0, 0, 3));
    Bullet& bullet = Launch<Bullet>("Bullet", glm::vec3(0, 0.3f, 5), 180.0f);
    StepsUntil([&] { return !bullet.gameObject().ActiveSelf(); }, 120);
    EXPECT_TRUE(first.IsDead());
    EXPECT_FALSE(second.IsDead());
    EXPECT_EQ(ActiveOpponents().size(), 5u) << "four children and the second enemy";
    EXPECT_FALSE(group.WasPlayerDetected()) << "a reflected bullet does not alert the group";
    EXPECT_FALSE(session->gameFinished);
}

TEST_F(ProjectileContactTest, AMissilePassesEnemiesAndBlowsUpOnTheSaberTakingOutEveryEnemyWithinFourUnits) {
    EnemyGroup& group = IdleGroup();
    // On the way: passed, not a trigger for the blast.
    Opponent& onTheWay = PlaceEnemy(&group, 1, glm::vec3(0, 0, 9));
    group.Init();
    StartPlay();
    MoveSaber(glm::vec3(0, 0.3f, 2));
    // A missile launched at yaw 0 flies toward -z; a bullet takes 180 for the same course.
    Missile& missile = Launch<Missile>("Missile", glm::vec3(0, 0.3f, 12), 0.0f);
    StepsUntil([&] { return missile.transform().Position().z < 6.0f; });
    EXPECT_TRUE(missile.gameObject().ActiveSelf());
    EXPECT_FALSE(onTheWay.IsDead());
    // Around the saber: two colliders within 4 units of where it will blow up (within a step of
    // z = 2.5, at the saber's face), one whose nearest face lies 4.35 units from there.
    Opponent& left = PlaceEnemy(&group, 1, glm::vec3(-3, 0, 2.6f));
    Opponent& right = PlaceEnemy(&group, 2, glm::vec3(3.5f, 0, 3));
    // The centre is at z = -2.35 and the near face at -1.85. Even if the blast comes 0.15 closer,
    // the tolerance below, 4.2 units remain, still out of reach.
    Opponent& outside = PlaceEnemy(&group, 1, glm::vec3(0, 0.3f, 2.5f - 4.35f - 0.5f));
    StepsUntil([&] { return !missile.gameObject().ActiveSelf(); });
    const glm::vec3 blast = missile.transform().Position();
    ASSERT_NEAR(blast.z, 2.5f, 0.15f);
    EXPECT_TRUE(left.IsDead());
    EXPECT_TRUE(right.IsDead());
    EXPECT_FALSE(outside.IsDead());
    EXPECT_FALSE(onTheWay.IsDead());
    // The enemy placed with 2 counts as one kill, and nothing it leaves behind is killed by the
    // same blast.
    EXPECT_EQ(session->amountEnemiesKilled, 2);
    EXPECT_FALSE(group.WasPlayerDetected()) << "a blast does not alert the group";
    EXPECT_EQ(stats->blasts, 1);
    EXPECT_EQ(ActiveNamed("RocketExplosion"), 1);
    // The player stands about 2.5 units from the blast, inside its reach: being near does not lose
    // the level, only the missile's contact does.
    EXPECT_FALSE(session->gameFinished);
}

// The saber stays parked, so nothing stops the missile before the player. The enemy stands beside
// and behind the player, off the missile's path, so it takes the blast, roughly 3 units away, to
// kill it.
TEST_F(ProjectileContactTest, AMissileReachingThePlayerLosesTheLevelAndItsBlastStillHitsTheEnemiesAround) {
    EnemyGroup& group = IdleGroup();
    Opponent& near = PlaceEnemy(&group, 1, glm::vec3(2.5f, 0, -1));
    group.Init();
    StartPlay();
    Missile& missile = Launch<Missile>("Missile", glm::vec3(0, 0.3f, 8), 0.0f);
    StepsUntil([&] { return !missile.gameObject().ActiveSelf(); });
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
    EXPECT_TRUE(near.IsDead());
    EXPECT_EQ(stats->blasts, 1);
}

TEST_F(ProjectileContactTest, AChasingGunnersBulletEndsTheLevelAndTheSaberMakesItDropItsGunToTheFloor) {
    playerCollider->size = glm::vec3(1, 3, 1);  // a body as tall as the gun's muzzle
    GameObject& floor = engine.CreateObject("Floor");
    // A box 1 high centred at -0.5 has its top at y = 0, the level the dropped gun is measured
    // against below.
    floor.transform().SetPosition(glm::vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>()->size = glm::vec3(40, 1, 40);
    EnemyGroup& group = IdleGroup();
    GunOpponent& gunner = PlaceGunEnemy(&group, 1, glm::vec3(0, 0, 12), 180.0f);
    group.Init();
    StartPlay();
    // Sets the firing timer by hand so that the one shot is fired and lands within the 120 steps
    // below. The group's zone is off, so DetectPlayer has to be called directly.
    gunner.SetCurrentTimeBeforeFiringAgain(3.4f);
    group.DetectPlayer();
    StepsUntil([&] { return session->gameFinished; }, 120);
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
    EXPECT_EQ(stats->shots, 1);
    EXPECT_FALSE(gunner.IsDead()) << "its own bullet passed through it";

    MoveSaber(gunner.transform().Position() + glm::vec3(0, 1, 0));
    Steps(1);
    ASSERT_TRUE(gunner.IsDead());
    Gun& gun = *gunner.gun;
    Steps(150);
    // This would be false under an inactive parent, so the gun has to outlast whatever becomes of
    // its dead owner.
    EXPECT_TRUE(gun.gameObject().ActiveInHierarchy());
    EXPECT_LT(gun.transform().Position().y, 0.5f) << "lying on the floor";
    EXPECT_GT(gun.transform().Position().y, 0.0f);
    EXPECT_GT(gun.transform().Position().z, gunner.transform().Position().z) << "thrown toward +z";
}

}  // namespace
