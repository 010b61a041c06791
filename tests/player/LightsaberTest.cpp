// The saber: opening, charge and drain, arming, the flight's whirl, the catch's reset, the finish
// and the closing.
#include <gtest/gtest.h>

#include "tests/player/PlayerRig.h"

namespace {

using playertest::kDt;
using playertest::PlayerRig;

void ExpectScale(const Transform& t, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(t.LocalScale(), expected), 0.0f, tolerance)
        << "scale (" << t.LocalScale().x << ", " << t.LocalScale().y << ", " << t.LocalScale().z << ")";
}

// Throws the saber straight from wherever it is, as the player's throw does.
void Throw(PlayerRig& rig, glm::vec3 direction = {0.0f, 0.0f, 1.0f}) {
    rig.saber->SetLaunchable();
    rig.saberTransform().SetParent(nullptr, true);
    rig.player->holdLightsaber = false;
    rig.saber->StartBoomerang(direction);
}

TEST(Lightsaber, OpensOverHalfASecondBeforeItCanCharge) {
    PlayerRig rig;
    EXPECT_EQ(Lightsaber::Instance.Get(), rig.saber);
    EXPECT_EQ(rig.hitBox->size, PlayerRig::kHeldSize);
    EXPECT_FALSE(rig.trail->IsEmitting());
    rig.StartGame();  // while still opening: the particles start, the charge waits
    EXPECT_TRUE(rig.particles->IsEmitting());

    float t = 0.0f;
    rig.Tick();
    t += kDt;  // the first step ran at the start of the saber's first frame, the second at its end
    for (int frame = 1; frame < 29; ++frame) {
        t += kDt;
        const float p = t / 0.5f;
        ExpectScale(*rig.blade, {1.0f + p, 15.0f * p, 1.0f + p});
        EXPECT_FALSE(rig.saber->canBeUsed);
        EXPECT_EQ(rig.saber->currentChargingTime, 0.0f);
        rig.Tick();
    }
    rig.OpenBlade();
    ExpectScale(*rig.blade, {2.0f, 15.0f, 2.0f});
    EXPECT_FALSE(rig.particles->IsEmitting()) << "the end of the opening stops the particles";
    rig.Tick();
    EXPECT_NEAR(rig.saber->currentChargingTime, kDt, 1e-6f) << "the charge grows once open";
}

TEST(Lightsaber, ChargesForFourSecondsGrowingBladeAndRangeCircle) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    EXPECT_TRUE(rig.particles->IsEmitting());
    for (int frame = 1; frame <= 240; ++frame) {
        rig.Tick();
        const float r = rig.saber->ChargeRatio();
        ASSERT_NEAR(r, std::min(frame * kDt / 4.0f, 1.0f), 1e-4f);
        ExpectScale(*rig.blade, {2.0f + 2.0f * r, 15.0f + 20.0f * r, 2.0f + 2.0f * r});
        if (frame % 60 == 0) {
            // Smoothed over 0.05 s: the circle trails its target by well under a tenth.
            const glm::vec3 target(1.5f + 3.0f * r, 1.0f, 1.5f + 3.0f * r);
            EXPECT_NEAR(glm::distance(rig.rangeCircle->LocalScale(), target), 0.0f, 0.1f) << frame;
            EXPECT_LT(rig.rangeCircle->LocalScale().x, target.x) << "approaches from below";
        }
    }
    rig.Tick(30);
    EXPECT_EQ(rig.saber->currentChargingTime, 4.0f);
    EXPECT_FALSE(rig.saber->isCharging);
    EXPECT_FALSE(rig.particles->IsEmitting());
    ExpectScale(*rig.blade, {4.0f, 35.0f, 4.0f});
    // The circle is smoothed only while charging: it rests where the last charging frame left it.
    ExpectScale(*rig.rangeCircle, {4.5f, 1.0f, 4.5f}, 0.05f);
}

TEST(Lightsaber, AThrowDrainsTheChargeAtTenPerSecondWhileTheBladeKeepsItsSize) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    rig.Tick(241);
    Throw(rig);
    EXPECT_TRUE(rig.saber->isUncharging);
    EXPECT_FALSE(rig.saber->isCharging);
    EXPECT_EQ(rig.hitBox->size, PlayerRig::kThrownSize);
    int frames = 0;
    while (rig.saber->isUncharging && frames < 60) {
        const float before = rig.saber->currentChargingTime;
        rig.Tick();
        ++frames;
        EXPECT_NEAR(rig.saber->currentChargingTime, std::max(before - 10.0f * kDt, 0.0f), 1e-5f);
        const float r = rig.saber->ChargeRatio();
        ExpectScale(*rig.rangeCircle, {3.0f * r, 1.0f, 3.0f * r}, 1e-6f);
        ExpectScale(*rig.blade, {4.0f, 35.0f, 4.0f});
    }
    EXPECT_EQ(frames, 24) << "a full charge drains in 0.4 s";
    EXPECT_EQ(rig.saber->currentChargingTime, 0.0f);
}

TEST(Lightsaber, ArmsOnlyInTheHandAndWhirlsInFlight) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.saber->SetLaunchable();
    EXPECT_TRUE(rig.saber->CanBeLaunched());
    Throw(rig);
    EXPECT_FALSE(rig.saber->canBeLaunched);

    rig.Tick();
    EXPECT_LT(
        Math::Angle(rig.whirl->LocalRotation(), glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1))),
        1e-2f)
        << "1200 degrees per second about its own forward axis";
    int outward = 0, back = 0;
    while (!rig.player->holdLightsaber && outward + back < 400) {
        rig.saber->SetLaunchable();
        EXPECT_FALSE(rig.saber->canBeLaunched) << (rig.saber->isGoingForward ? "outward" : "returning");
        (rig.saber->isGoingForward ? outward : back)++;
        rig.Tick();
    }
    ASSERT_TRUE(rig.player->holdLightsaber);
    EXPECT_GT(outward, 0);
    EXPECT_GT(back, 0);

    // The catch resets the flight's parts and starts the charge from nothing.
    EXPECT_LT(Math::Angle(rig.whirl->LocalRotation(), glm::quat(1, 0, 0, 0)), 1e-3f);
    EXPECT_EQ(rig.hitBox->size, PlayerRig::kHeldSize);
    EXPECT_FALSE(rig.trail->IsEmitting());
    EXPECT_TRUE(rig.particles->IsEmitting());
    EXPECT_TRUE(rig.saber->isCharging);
    rig.Tick();
    const float r = kDt / 4.0f;
    ExpectScale(*rig.blade, {2.0f + 2.0f * r, 15.0f + 20.0f * r, 2.0f + 2.0f * r});
    rig.saber->SetLaunchable();
    EXPECT_TRUE(rig.saber->canBeLaunched);
}

struct FinishCase {
    const char* name;
    bool inFlight;
    bool won;
};

class LightsaberFinish : public ::testing::TestWithParam<FinishCase> {};

// The finish ends the charge for good; a win takes the saber away, in the hand or in flight, while
// after a loss a flying saber still comes back to the fallen player.
TEST_P(LightsaberFinish, EndsTheChargeAndLeavesOnlyOnAWin) {
    const FinishCase& c = GetParam();
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    rig.Tick(30);
    if (c.inFlight) {
        Throw(rig);
        rig.Tick(10);
    }
    rig.FinishGame(c.won);
    EXPECT_FALSE(rig.saber->canBeUsed);
    EXPECT_FALSE(rig.rangeCircle->gameObject().ActiveSelf());
    EXPECT_FALSE(rig.particles->IsEmitting());
    EXPECT_EQ(rig.saberObject->ActiveSelf(), !c.won);

    const float charge = rig.saber->currentChargingTime;
    rig.Tick(200);
    EXPECT_EQ(rig.player->holdLightsaber, !(c.inFlight && c.won)) << "caught only when still there";
    if (!c.won) {
        EXPECT_EQ(rig.saber->currentChargingTime, c.inFlight ? 0.0f : charge) << "no charge after the finish";
        EXPECT_FALSE(rig.particles->IsEmitting()) << "a catch after the finish plays no particles";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LightsaberFinish,
                         ::testing::Values(FinishCase{"WonInHand", false, true},
                                           FinishCase{"WonInFlight", true, true},
                                           FinishCase{"LostInHand", false, false},
                                           FinishCase{"LostInFlight", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lightsaber, ClosingJumpsToTheOpenBladeThenShrinksToNothingInHalfASecond) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    rig.Tick(120);          // charged to half: (3, 25, 3)
    rig.FinishGame(false);  // the ragdoll closes the saber
    ExpectScale(*rig.blade, {1.0f - kDt / 0.5f, 15.0f - 15.0f * kDt / 0.5f, 1.0f - kDt / 0.5f});
    for (int i = 0; i < 40 && !rig.saber->hasClosed; ++i)
        rig.Tick();
    EXPECT_TRUE(rig.saber->hasClosed);
    EXPECT_EQ(rig.blade->LocalScale(), glm::vec3(0.0f));
}

}  // namespace
