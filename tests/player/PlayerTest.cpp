// The player controller: movement, arming, the spin and throw, the catch, following an enemy, the
// finish reactions and the navigation agent.
#include <gtest/gtest.h>

#include "enemies/Opponent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsWorld.h"
#include "pools/Pool.h"
#include "tests/enemies/PlayDoubles.h"
#include "tests/player/PlayerRig.h"

namespace {

using playertest::Horizontal;
using playertest::kDt;
using playertest::PlayerRig;

// Runs the player controller frame by frame in a rig and compares positions, yaws and flags with
// values worked out from speeds and times. The path to a throw is to start the game, move for a
// frame so the saber is armed, release the stick so the spin begins, then tick until the saber has
// left the hand. The flight then runs out, turns and ends in a catch. Values that a tick
// overwrites are saved before it, and one tick advances kDt, a sixtieth of a second.
float YawOf(const glm::quat& q) {
    return Math::QuatToEuler(q).y;
}

// Angle between two yaws in degrees, 0 … 180.
float YawDistance(float a, float b) {
    // Euler yaws may come back as -90 or 270 for the same facing, so the difference is taken
    // modulo a full turn and then the shorter way round: 350 and 10 differ by 340, which becomes
    // 20.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

struct MoveCase {
    const char* name;
    glm::vec2 axes;
    int speedUps;
    // The expected speed already includes the length of the input and the speed-ups, so the test
    // multiplies it by time alone.
    float unitsPerSecond;  // at movementSpeed 6
};

class PlayerMovement : public ::testing::TestWithParam<MoveCase> {};

// The input is used as it comes (not normalised) and EndGameSpeedUp compounds.
TEST_P(PlayerMovement, RootMovesByInputTimesSpeed) {
    const MoveCase& c = GetParam();
    PlayerRig rig;
    rig.StartGame();
    for (int i = 0; i < c.speedUps; ++i)
        rig.player->EndGameSpeedUp();
    rig.stick->axes = c.axes;
    // Thirty ticks are half a second, hence the factor 0.5 below: the "Right" case covers 6 × 0.5
    // = 3 units.
    rig.Tick(30);
    const glm::vec3 moved = rig.root().Position();
    EXPECT_NEAR(glm::length(moved), c.unitsPerSecond * 0.5f, 1e-3f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-6f);
    // Comparing the X share of the two directions divides by both lengths, so a case with zero
    // axes cannot be added here without dividing by zero.
    EXPECT_NEAR(moved.x / glm::length(moved), c.axes.x / glm::length(c.axes), 1e-4f)
        << "X follows Horizontal";
    EXPECT_EQ(rig.model->Position(), rig.root().Position()) << "the model is put onto the root";
}

// Input length scales the speed: axes of 0.7 and 0.7 have length 0.98995, and 1 and 1 give
// 1.41421. A speed-up multiplies by 1.5, so two of them give 1.5 × 1.5 = 2.25, or 13.5 units per
// second.
INSTANTIATE_TEST_SUITE_P(Inputs, PlayerMovement,
                         ::testing::Values(MoveCase{"Right", {1.0f, 0.0f}, 0, 6.0f},
                                           MoveCase{"Diagonal07", {0.7f, 0.7f}, 0, 0.98995f * 6.0f},
                                           MoveCase{"UnclampedDiagonal", {1.0f, 1.0f}, 0, 1.41421f * 6.0f},
                                           MoveCase{"Back", {0.0f, -1.0f}, 0, 6.0f},
                                           MoveCase{"TwoSpeedUps", {1.0f, 0.0f}, 2, 2.25f * 6.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Player, TurnsTheRootAtMost1000DegreesPerSecondAndTheModelTakesItsFacing) {
    PlayerRig rig;
    rig.StartGame();
    rig.stick->axes = {-1.0f, 0.0f};  // a quarter turn to the left of +Z
    rig.Tick();
    // One tick may turn the root by 1000 / 60, about 16.7 degrees. The full 90 degrees therefore
    // need six ticks, and the ten that follow leave time to show an overshoot.
    EXPECT_NEAR(YawDistance(YawOf(rig.root().Rotation()), 0.0f), 1000.0f * kDt, 1e-2f);
    EXPECT_NEAR(YawDistance(YawOf(rig.model->Rotation()), YawOf(rig.root().Rotation())), 0.0f, 1e-2f);
    rig.Tick(10);
    EXPECT_NEAR(YawDistance(YawOf(rig.root().Rotation()), 270.0f), 0.0f, 1e-2f) << "never overshoots";

    // Released: the body stops.
    rig.body->SetVelocity({1.0f, 0.0f, 0.0f});
    rig.stick->axes = {0.0f, 0.0f};
    rig.Tick();
    EXPECT_EQ(rig.body->Velocity(), glm::vec3(0.0f));
}

TEST(Player, WaitsForTheStartAndNeverSpinsWithoutMovingFirst) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.stick->axes = {1.0f, 0.0f};
    rig.Tick(10);
    EXPECT_EQ(rig.root().Position(), glm::vec3(0.0f)) << "no movement before the start";
    EXPECT_FALSE(rig.saber->canBeLaunched);

    // The stick has to be released before the start. Still pushed, it would move the player in the
    // first running frame and arm the saber, which is what the next sixty ticks must rule out.
    rig.stick->axes = {0.0f, 0.0f};
    rig.StartGame();
    EXPECT_TRUE(rig.player->canMove);
    const glm::quat facing = rig.model->Rotation();
    rig.Tick(60);
    EXPECT_TRUE(rig.player->holdLightsaber);
    EXPECT_FALSE(rig.saber->canBeLaunched);
    EXPECT_FALSE(rig.player->IsSpinning());
    EXPECT_LT(Math::Angle(rig.model->Rotation(), facing), 1e-3f);
    EXPECT_EQ(rig.saberTransform().Parent(), rig.hand);

    rig.MoveOneFrame();
    EXPECT_TRUE(rig.saber->canBeLaunched) << "one frame of movement arms the saber";
}

TEST(Player, SpinsOnceInAbout018SecondsThenThrowsAlongTheFacingItStartedWith) {
    PlayerRig rig;
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
    GameObject& novaTemplate = templates->CreateObject("LightsaberNova");
    GameObject& poolObject = rig.engine.CreateObject("Pool");
    // The pool object is off while its list is filled, because the pool makes its copies at
    // start-up from the entries it finds then. Added to an active object, it would start with an
    // empty list and there would be no nova to look up.
    poolObject.SetActive(false);
    poolObject.AddComponent<Pool>()->itemsToPool = {{&novaTemplate, 1, false}};
    poolObject.SetActive(true);

    rig.OpenBlade();
    rig.StartGame();
    rig.Tick(60);  // one second of charge: r = 0.25
    rig.MoveOneFrame({1.0f, 1.0f});
    // Yaw, facing and charge are read between the moving frame and the release: the spin changes
    // the yaw from its first tick, and the charge goes on growing.
    const float startYaw = rig.model->LocalEulerAngles().y;
    const glm::vec3 facing = rig.model->Forward();
    const float r = rig.saber->ChargeRatio();

    // Released and still pushing during the spin: the spin owns the player until it throws.
    rig.Tick();
    EXPECT_TRUE(rig.player->IsSpinning());
    EXPECT_FALSE(rig.player->canMove);
    EXPECT_NEAR(rig.saberTransform().Up().y, 0.0f, 1e-4f) << "laid flat, whirling with the hand";
    EXPECT_NEAR(rig.saberTransform().Position().y, 0.5f, 1e-4f);
    EXPECT_EQ(rig.hitBox->size, PlayerRig::kRotateSize);
    EXPECT_TRUE(rig.trail->IsEmitting());
    GameObject* nova = Pool::Instance->pooledObjects().At(0);
    EXPECT_TRUE(nova->ActiveSelf());
    EXPECT_NEAR(glm::distance(nova->transform().Position(), rig.root().Position() + glm::vec3(0, 0.4f, 0)),
                0.0f, 1e-4f);
    // With r near 0.25 the scale is about 1.75. One more frame of charge would add 3 / 240 =
    // 0.0125, more than the tolerance, so the nova is sized by the charge from before this tick.
    EXPECT_NEAR(nova->transform().LocalScale().x, 1.0f + 3.0f * r, 1e-3f);

    const glm::vec3 rootDuringSpin = rig.root().Position();
    rig.stick->axes = {0.0f, 1.0f};
    float lastYaw = rig.player->currentYAngle;
    // The count begins at 1 because the tick above was already part of the spin. The limit of 30
    // ends the loop if the throw does not come, so the test fails instead of hanging.
    int frames = 1;
    while (rig.player->holdLightsaber && frames < 30) {
        rig.Tick();
        ++frames;
        if (rig.player->IsSpinning()) {
            EXPECT_LT(rig.player->currentYAngle, lastYaw) << "the yaw falls";
            lastYaw = rig.player->currentYAngle;
        }
    }
    // 11 steps of 2000 / 60 degrees reach 360; the throw follows at the end of the next frame.
    EXPECT_EQ(frames, 11);
    // Eleven full steps would turn 366.7 degrees, so exact equality holds only if the last step is
    // cut to end on 360.
    EXPECT_EQ(rig.player->currentYAngle, startYaw - 360.0f);
    EXPECT_EQ(rig.root().Position(), rootDuringSpin) << "no movement while spinning";
    EXPECT_TRUE(rig.player->canMove);
    EXPECT_NEAR(YawDistance(rig.model->LocalEulerAngles().y, startYaw), 0.0f, 1e-2f);
    EXPECT_EQ(rig.player->currentAngle, glm::vec3(0.0f));

    // The throw: detached, flat, along the old facing, the camera told.
    EXPECT_EQ(rig.saberTransform().Parent(), nullptr);
    EXPECT_TRUE(rig.saber->isGoingForward);
    EXPECT_NEAR(glm::distance(rig.saber->direction, facing), 0.0f, 1e-3f);
    EXPECT_LT(Math::Angle(rig.saberTransform().Rotation(), Math::EulerToQuat({90.0f, 0.0f, 0.0f})), 1e-2f);
    // The charge kept growing during the spin; the throw takes it as it was then.
    EXPECT_GT(rig.saber->ChargeRatio(), r);
    // The speed factor runs from 1 without charge to 3 at full charge; a ratio of 0.3 gives 1.6.
    EXPECT_NEAR(rig.saber->flyingSpeed, 1.0f + 2.0f * rig.saber->ChargeRatio(), 1e-5f);
    EXPECT_FALSE(rig.saber->canBeLaunched);
    EXPECT_TRUE(rig.cameraManager->isFollowingSabre);

    // The stick has been held at +Z since the spin, so this tick needs no new input to show that
    // control is back.
    rig.Tick();
    EXPECT_GT(glm::length(rig.root().Position() - rootDuringSpin), 0.0f) << "running again once thrown";
}

struct ThrowCase {
    const char* name;
    bool fullCharge;
    // Outward speed is 8 times the saber's flyingSpeed for one second, so a factor of 1 reaches 8
    // units and a factor of 3 reaches 24.
    float reach;          // units out at the turn
    float returnSeconds;  // of return flight until the catch, player standing still
};

class PlayerThrow : public ::testing::TestWithParam<ThrowCase> {};

// One throw from release to catch: the outward reach by charge, the turn in the first frame whose
// summed time reaches 1 s (no outward move in it, already a return move), and the catch time of a
// return at speed × (1 + t) that ends 1.6 units from the root.
TEST_P(PlayerThrow, FliesOutTurnsAtOneSecondAndIsCaught) {
    const ThrowCase& c = GetParam();
    PlayerRig rig;
    if (c.fullCharge) {
        rig.OpenBlade();
        rig.StartGame();
        // Four seconds are 240 ticks. The extra one covers rounding in the summed time, and the
        // exact 4.0 below shows that the charge is capped there and then stops.
        rig.Tick(241);
        ASSERT_EQ(rig.saber->currentChargingTime, 4.0f);
        ASSERT_FALSE(rig.saber->isCharging);
    } else {
        rig.StartGame();  // the blade is still opening: the charge waits for it
    }
    rig.MoveOneFrame();
    ASSERT_GT(rig.TickUntilThrown(), 0);
    ASSERT_EQ(rig.saber->flyingSpeed, c.fullCharge ? 3.0f : 1.0f);

    const glm::vec3 origin = rig.saberTransform().Position();
    const glm::vec3 outward = rig.saber->direction;
    float farthest = 0.0f;
    int outwardFrames = 0;
    while (rig.saber->isGoingForward) {
        // Position and summed time are saved first because the tick may be the turning one, which
        // restarts currentDuration and has already moved the saber back when it ends.
        const glm::vec3 before = rig.saberTransform().Position();
        const float summedBefore = rig.saber->currentDuration;
        rig.Tick();
        const glm::vec3 after = rig.saberTransform().Position();
        if (rig.saber->isGoingForward) {
            ++outwardFrames;
            ASSERT_LT(rig.saber->currentDuration, 1.0f);
            EXPECT_NEAR(glm::distance(after, before), 8.0f * rig.saber->flyingSpeed * kDt, 1e-4f);
            // Updated in outward frames only, so the return move made in the turning frame does
            // not shorten the measured reach.
            farthest = Horizontal(after, origin);
            continue;
        }
        // The turning frame.
        EXPECT_GE(summedBefore + kDt, 1.0f) << "turns in the frame that reaches 1 s";
        ASSERT_TRUE(rig.saber->isGoingBack);
        EXPECT_EQ(rig.saber->currentDuration, kDt) << "the return leg ran in the same frame";
        EXPECT_LT(glm::dot(after - before, outward), 0.0f) << "no outward move, a return move";
        const float returned =
            Horizontal(before, rig.root().Position()) - Horizontal(after, rig.root().Position());
        // The first return step uses the time after it was advanced: 10 / 60 × (1 + 1 / 60) is
        // about 0.169 units.
        EXPECT_NEAR(returned, 10.0f * kDt * (1.0f + kDt), 2e-3f);
    }
    // The turning frame adds no outward move, so 59 outward frames are usual and an uncharged
    // throw gets to 8 × 59 / 60, about 7.87 units. Rounding in the summed time can shift the turn
    // by a frame, which the bounds here allow for.
    EXPECT_GE(outwardFrames, 58);
    EXPECT_NEAR(farthest, c.reach * outwardFrames / 60.0f, 2e-3f);
    EXPECT_NEAR(farthest, c.reach, c.reach / 60.0f * 1.5f);

    // The return: 10 (t + t² / 2) units in t seconds, ending 1.6 units (3-D) from the root.
    const float turnDistance = Horizontal(rig.saberTransform().Position(), rig.root().Position());
    const float height = rig.saberTransform().Position().y - rig.root().Position().y;
    const float toCover = turnDistance - std::sqrt(1.6f * 1.6f - height * height);
    // Solves 10 (t + t² / 2) = toCover for t. With 6.4 units to cover, t is -1 + √2.28, about 0.51
    // s, the value of the uncharged case.
    const float expected = -1.0f + std::sqrt(1.0f + 2.0f * toCover / 10.0f);
    // The 1.6 limit is a 3-D distance and the height stays fixed, so the horizontal limit is
    // smaller: at a height of 0.5 it is √(2.56 − 0.25), about 1.52. A height above 1.6 would make
    // the root invalid.
    const float catchRadius = std::sqrt(1.6f * 1.6f - height * height);  // horizontal, at this height
    int frames = 0;
    float lastDistance = turnDistance;
    float lastStep = 0.0f;
    while (!rig.player->holdLightsaber && frames < 300) {
        // Both values must be taken before the tick, because the tick that catches the saber puts
        // it back into the hand and its flight position is lost. Afterwards they describe the last
        // place outside the catch radius and the step that crossed it.
        lastDistance = Horizontal(rig.saberTransform().Position(), rig.root().Position());
        lastStep = 10.0f * kDt * (rig.saber->currentDuration + kDt + 1.0f);
        EXPECT_NEAR(rig.saberTransform().Position().y - rig.root().Position().y, height, 1e-5f)
            << "the return keeps the saber's height";
        rig.Tick();
        ++frames;
    }
    ASSERT_TRUE(rig.player->holdLightsaber);
    EXPECT_GT(lastDistance, catchRadius) << "not caught before it came within 1.6";
    EXPECT_LE(lastDistance - lastStep, catchRadius + 1e-3f) << "caught as soon as it came within 1.6";
    const float returnTime = rig.saber->currentDuration;
    // The return leg had already run for one frame when turnDistance was measured, and the catch
    // falls on a whole frame, so two frames of slack are allowed.
    EXPECT_NEAR(returnTime, expected, 2.0f * kDt);
    EXPECT_NEAR(returnTime, c.returnSeconds, 0.05f);
    EXPECT_FALSE(rig.saber->isGoingBack);
    EXPECT_FALSE(rig.cameraManager->isFollowingSabre);
}

INSTANTIATE_TEST_SUITE_P(Charges, PlayerThrow,
                         ::testing::Values(ThrowCase{"NoCharge", false, 8.0f, 0.51f},
                                           ThrowCase{"FourSecondsOfCharge", true, 24.0f, 1.34f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Player, CatchPutsTheSaberInTheHandAndLayerOneInStepWithLayerZero) {
    PlayerRig rig({.animated = true});
    Animator& animator = *rig.animator;
    rig.OpenBlade();
    rig.StartGame();
    rig.MoveOneFrame();
    ASSERT_GT(rig.TickUntilThrown(), 0);
    EXPECT_FALSE(animator.GetBool("HoldSaber"));
    rig.Tick();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Throw"));

    // Run through the whole flight: moving never arms a flying saber, releasing never spins.
    rig.stick->axes = {0.0f, -1.0f};
    int frames = 0;
    while (!rig.player->holdLightsaber && frames < 300) {
        EXPECT_FALSE(rig.saber->canBeLaunched);
        rig.Tick();
        ++frames;
        // Letting go for three ticks in mid-flight is what would start a spin if the saber were in
        // the hand. These ticks are not added to frames.
        if (frames == 20) {
            rig.stick->axes = {0.0f, 0.0f};
            rig.Tick(3);
            EXPECT_FALSE(rig.player->IsSpinning());
            rig.stick->axes = {0.0f, -1.0f};
        }
    }
    ASSERT_TRUE(rig.player->holdLightsaber);
    // A flight this long guarantees that the release at frame 20 took place; an earlier catch
    // would have skipped that check.
    ASSERT_GT(frames, 30);
    EXPECT_FALSE(rig.saber->canBeLaunched) << "the catch frame's move came before the catch";

    Transform& saber = rig.saberTransform();
    EXPECT_EQ(saber.Parent(), rig.hand);
    EXPECT_NEAR(glm::distance(saber.LocalPosition(), PlayerRig::kSaberLocalPosition), 0.0f, 1e-5f);
    EXPECT_LT(Math::Angle(saber.LocalRotation(), Math::EulerToQuat(PlayerRig::kSaberLocalEuler)), 1e-2f);
    EXPECT_NEAR(glm::distance(saber.LocalScale(), PlayerRig::kSaberLocalScale), 0.0f, 1e-5f);
    EXPECT_EQ(rig.hitBox->size, PlayerRig::kHeldSize);
    EXPECT_TRUE(animator.GetBool("HoldSaber"));
    const AnimatorStateInfo base = animator.GetCurrentAnimatorStateInfo(0);
    const AnimatorStateInfo over = animator.GetCurrentAnimatorStateInfo(1);
    ASSERT_TRUE(base.IsName("Run"));
    EXPECT_TRUE(over.IsName("Run")) << over.name;
    // Both layers play "Run", and the catch has to start layer one where layer zero already is.
    // Started from its beginning, the arms and the legs could be up to a whole cycle apart.
    EXPECT_NEAR(over.normalizedTime, base.normalizedTime, 0.1f);

    rig.Tick();
    EXPECT_TRUE(rig.saber->canBeLaunched) << "moving after the catch arms it again";
    rig.stick->axes = {0.0f, 0.0f};
    EXPECT_GT(rig.TickUntilThrown(), 0);
}

TEST(Player, AfterACatchTheSaberWaitsForMovementBeforeTheNextThrow) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    rig.MoveOneFrame();
    ASSERT_GT(rig.TickUntilThrown(), 0);
    for (int i = 0; i < 200 && !rig.player->holdLightsaber; ++i)
        rig.Tick();
    ASSERT_TRUE(rig.player->holdLightsaber);
    // A second of standing still shows that the movement which armed the first throw does not
    // carry over to the saber just caught.
    rig.Tick(60);
    EXPECT_FALSE(rig.player->IsSpinning());
    EXPECT_EQ(rig.saberTransform().Parent(), rig.hand);
    rig.MoveOneFrame();
    EXPECT_GT(rig.TickUntilThrown(), 0);
}

TEST(Player, FacesTheFollowedEnemyAndSideRuns) {
    PlayerRig rig({.animated = true});
    Animator& animator = *rig.animator;
    GameObject& enemyObject = rig.engine.CreateObject("Enemy");
    enemyObject.SetLayer(Layers::kEnemy);
    enemyObject.transform().SetPosition({10.0f, 0.0f, 0.0f});
    Opponent* enemy = enemyObject.AddComponent<Opponent>();
    rig.StartGame();

    rig.player->UpdateClosestEnemy(enemy);
    EXPECT_TRUE(animator.GetBool("SideRun"));
    EXPECT_EQ(rig.player->followedEnemy.Get(), &enemyObject.transform());
    rig.Tick();
    // The model turns towards an enemy at 200 degrees per second, 3.33 in one tick. The enemy lies
    // at +X, a yaw of 90, so 27 ticks suffice and the sixty below are ample.
    EXPECT_NEAR(YawDistance(YawOf(rig.model->Rotation()), 0.0f), 200.0f * kDt, 1e-2f);
    EXPECT_EQ(animator.GetFloat("SideRunMultiplier"), 1.0f) << "standing still counts as +1";
    rig.Tick(60);
    EXPECT_NEAR(YawDistance(YawOf(rig.model->Rotation()), 90.0f), 0.0f, 1e-2f);

    // Running to -X while facing the enemy: the model keeps facing it.
    rig.stick->axes = {-1.0f, 0.0f};
    rig.Tick();
    EXPECT_EQ(animator.GetFloat("SideRunMultiplier"), -1.0f);
    EXPECT_NEAR(YawDistance(YawOf(rig.model->Rotation()), 90.0f), 0.0f, 1e-2f);
    // The input has just 0.5 towards the enemy, yet the multiplier is a full 1: its sign follows
    // the direction of the run and its size does not follow the input.
    rig.stick->axes = {0.5f, 1.0f};
    rig.Tick();
    EXPECT_EQ(animator.GetFloat("SideRunMultiplier"), 1.0f);

    // A destroyed enemy counts as none: the model takes the root's facing again.
    rig.engine.Destroy(enemyObject);
    rig.Tick(2);
    EXPECT_NEAR(YawDistance(YawOf(rig.model->Rotation()), YawOf(rig.root().Rotation())), 0.0f, 1e-2f);

    rig.player->UpdateClosestEnemy(nullptr);
    EXPECT_FALSE(animator.GetBool("SideRun"));
    EXPECT_FALSE(rig.player->followedEnemy);
}

TEST(Player, CloseCombatFlagFollowsStartAndStopHitting) {
    PlayerRig rig({.animated = true});
    Animator& animator = *rig.animator;
    rig.player->StartHitting();
    EXPECT_TRUE(rig.player->isHitting);
    EXPECT_TRUE(animator.GetBool("Attack"));
    rig.player->StopHitting();
    EXPECT_FALSE(rig.player->isHitting);
    EXPECT_FALSE(animator.GetBool("Attack"));
}

class PlayerFinishBeforeStart : public ::testing::TestWithParam<bool> {};

TEST_P(PlayerFinishBeforeStart, ChangesNothingOnThePlayer) {
    PlayerRig rig({.animated = true});
    Animator& animator = *rig.animator;
    // A yaw of 30 differs from the 180 that a win gives the model, so an unwanted finish reaction
    // would show.
    rig.model->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    rig.Tick();
    rig.FinishGame(GetParam());
    rig.Tick(2);
    EXPECT_FALSE(rig.player->canMove);
    EXPECT_TRUE(rig.playerCircle->ActiveSelf());
    EXPECT_TRUE(rig.directionCircle->ActiveSelf());
    EXPECT_TRUE(rig.mainCollider->Enabled());
    EXPECT_NE(rig.rootObject->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(animator.Enabled());
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Dance"));
    EXPECT_NEAR(rig.model->LocalEulerAngles().y, 30.0f, 1e-3f);
    EXPECT_TRUE(rig.limbs[0]->isKinematic);

    // And the start still works afterwards.
    rig.StartGame();
    EXPECT_TRUE(rig.player->canMove);
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, PlayerFinishBeforeStart, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Won" : "Lost"; });

TEST(Player, WinningFacesTheCameraAndDancesOnBothLayers) {
    PlayerRig rig({.animated = true});
    Animator& animator = *rig.animator;
    rig.OpenBlade();
    rig.StartGame();
    // The stick stays pushed through the finish, so the still position at the end proves that
    // input is ignored and not merely absent. The slanted run also turns the root away from
    // identity first.
    rig.stick->axes = {1.0f, 0.3f};
    rig.Tick(20);
    rig.FinishGame(true);
    rig.FinishGame(false);  // only the first finish counts
    rig.Tick();
    EXPECT_FALSE(rig.player->canMove);
    EXPECT_FALSE(rig.playerCircle->ActiveSelf());
    EXPECT_FALSE(rig.directionCircle->ActiveSelf());
    EXPECT_EQ(rig.body->Velocity(), glm::vec3(0.0f));
    EXPECT_LT(Math::Angle(rig.root().Rotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
    // This yaw is local to the root, which was reset to identity, so the model ends up facing -Z
    // in the world.
    EXPECT_NEAR(rig.model->LocalEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Dance"));
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Dance"));
    EXPECT_TRUE(animator.Enabled()) << "no ragdoll after a win";
    EXPECT_FALSE(rig.saberObject->ActiveSelf()) << "the saber leaves on a win";
    const glm::vec3 at = rig.root().Position();
    rig.Tick(10);
    EXPECT_EQ(rig.root().Position(), at);
}

TEST(Player, LosingCollapsesIntoTheRagdoll) {
    PlayerRig rig({.animated = true});
    Animator& animator = *rig.animator;
    rig.OpenBlade();
    rig.StartGame();
    rig.MoveOneFrame();
    rig.FinishGame(false);
    // The ragdoll switch is checked before the next tick because it happens inside the finish
    // call. The removal of the root's body is checked one tick later.
    EXPECT_FALSE(rig.mainCollider->Enabled());
    EXPECT_FALSE(animator.Enabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(rig.limbs[i]->isKinematic) << i;
        EXPECT_TRUE(rig.limbs[i]->useGravity) << i;
    }
    EXPECT_TRUE(rig.limbColliders[0]->Enabled());
    EXPECT_FALSE(rig.limbColliders[1]->Enabled()) << "a limb without a listed collider enables none";
    EXPECT_FALSE(rig.playerCircle->ActiveSelf());
    rig.Tick();
    EXPECT_EQ(rig.rootObject->GetComponent<Rigidbody>(), nullptr) << "the root's body is destroyed";
    rig.Tick(31);
    EXPECT_EQ(rig.blade->LocalScale(), glm::vec3(0.0f)) << "the blade closed";
    EXPECT_TRUE(rig.saberObject->ActiveSelf());

    // The joystick no longer moves anything.
    rig.stick->axes = {1.0f, 0.0f};
    const glm::vec3 at = rig.root().Position();
    rig.Tick(5);
    EXPECT_EQ(rig.root().Position(), at);
}

TEST(Player, AFinishDuringTheSpinStopsItWithoutAThrow) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    rig.MoveOneFrame();
    // Three ticks are well inside a spin of about eleven, and the twenty after the finish outlast
    // the rest, so a spin that went on would have thrown by then.
    rig.Tick(3);
    ASSERT_TRUE(rig.player->IsSpinning());
    rig.FinishGame(false);
    rig.Tick(20);
    EXPECT_FALSE(rig.player->IsSpinning());
    EXPECT_FALSE(rig.player->canMove);
    EXPECT_TRUE(rig.player->holdLightsaber) << "nothing was thrown";
    EXPECT_FALSE(rig.saber->isGoingForward);
    EXPECT_FALSE(rig.mainCollider->Enabled()) << "the loss was shown";
}

TEST(Player, TheNavigationAgentKeepsTheRunningPlayerOnTheGround) {
    PlayerRig rig({.camera = false});
    GameObject& level = rig.engine.CreateObject("Level");
    // The floor must exist under the level before the surface is added, since the mesh is expected
    // right after that call. Its box is 1 high and centred at -0.5, which puts the top at y = 0
    // and the edges at 5 units.
    GameObject& floor = rig.engine.CreateObject("Floor", &level.transform());
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>()->size = {10.0f, 1.0f, 10.0f};
    ASSERT_TRUE(level.AddComponent<NavMeshSurface>()->HasNavMesh());
    EXPECT_FALSE(rig.agent->updateRotation) << "the agent never turns the player";

    rig.StartGame();
    rig.stick->axes = {1.0f, 0.0f};
    rig.Tick(30);
    EXPECT_NEAR(rig.root().Position().x, 3.0f, 0.05f);
    EXPECT_EQ(rig.agent->NextPosition(), rig.root().Position());
    rig.Tick(120);  // 12 more units: far past the edge at x = 5
    // Without the agent the player would be near x = 15 by now; the lower bound shows that it ran
    // up to the edge and was not stopped early.
    EXPECT_LT(rig.root().Position().x, 5.0f);
    EXPECT_GT(rig.root().Position().x, 4.0f);
    EXPECT_NEAR(YawOf(rig.root().Rotation()), 90.0f, 1e-2f);
}

TEST(Player, TheGroundCheckLosesTheLevelOnlyWhenNothingIsBelow) {
    PlayerRig rig({.camera = false});
    rig.engine.AddSystem(std::make_unique<PhysicsWorld>());
    GameObject& floor = rig.engine.CreateObject("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>()->size = {10.0f, 1.0f, 10.0f};
    auto* session = rig.engine.CreateObject("GameManager").AddComponent<RecordingSession>();
    rig.player->useGroundCheck = true;
    rig.StartGame();

    // One second covers about five ground checks over the floor, so a check that misses the level
    // would end the game here.
    rig.Tick(60);
    EXPECT_FALSE(session->gameFinished) << "standing on the floor";
    rig.root().SetPosition({20.0f, 0.0f, 0.0f});
    // Thirteen ticks are about 0.217 s, just over one check interval, so a check falls in them
    // wherever the timer stood.
    rig.Tick(13);  // the check runs every 0.2 s
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
    rig.Tick();
    EXPECT_FALSE(rig.player->canMove) << "the loss reached the player through the bus";
}

}  // namespace
