// The aim line: as long as the next throw flies out, along the way the character faces, shown only
// while the player runs with the saber in hand, lit at full charge.
#include <gtest/gtest.h>

#include "player/AimLine.h"
#include "tests/player/PlayerRig.h"

namespace {

using playertest::kDt;
using playertest::PlayerRig;

struct AimRig : PlayerRig {
    AimRig() {
        GameObject& go = engine.CreateObject("AimLine");
        aim = go.AddComponent<AimLine>();
        line = &engine.CreateObject("Line", &go.transform());
        glow = &engine.CreateObject("FullChargeGlow", &go.transform());
        aim->player = player;
        aim->line = line;
        aim->fullChargeGlow = glow;
        rootObject->SetActive(true);
    }
    AimLine* aim = nullptr;
    GameObject* line = nullptr;
    GameObject* glow = nullptr;
};

}  // namespace

// At each charge the line's length is how far the thrown saber really flies out before it turns.
TEST(AimLine, ItsLengthIsTheDistanceTheThrowFliesOut) {
    struct Case {
        float charge;  // ratio
        float reach;
    };
    for (const Case c : {Case{0.0f, 8.0f}, Case{0.5f, 16.0f}, Case{1.0f, 24.0f}}) {
        AimRig rig;
        rig.OpenBlade();
        rig.StartGame();
        rig.MoveOneFrame({0.0f, 1.0f});
        rig.saber->isCharging = false;  // hold the charge where the case puts it
        rig.saber->currentChargingTime = c.charge * rig.saber->maxChargingTime;
        rig.stick->axes = {0.0f, 1.0f};
        rig.Tick();
        ASSERT_TRUE(rig.line->ActiveSelf()) << c.charge;
        EXPECT_NEAR(rig.aim->Length(), c.reach, 1e-3f) << c.charge;
        EXPECT_EQ(rig.glow->ActiveSelf(), c.charge >= 1.0f) << c.charge;
        const glm::vec3 facing = rig.model->Forward();
        EXPECT_LT(glm::distance(rig.aim->transform().Forward(), glm::normalize(glm::vec3(facing.x, 0, facing.z))),
                  1e-4f);
        EXPECT_NEAR(glm::distance(rig.aim->transform().Position(), rig.root().Position()), AimLine::kFloorHeight,
                    1e-4f);
        const float shown = rig.aim->Length();

        // Thrown at this charge along the line, straight from the hand.
        const glm::vec3 start = rig.saberTransform().Position();
        rig.saber->SetLaunchable();
        rig.saberTransform().SetParent(nullptr, true);
        rig.player->holdLightsaber = false;
        rig.saber->StartBoomerang(rig.aim->transform().Forward());
        float farthest = 0.0f;
        for (int i = 0; i < 200 && !rig.saber->isGoingBack; ++i) {
            rig.Tick();
            const glm::vec3 d = rig.saberTransform().Position() - start;
            farthest = std::max(farthest, glm::length(glm::vec2(d.x, d.z)));
        }
        ASSERT_TRUE(rig.saber->isGoingBack) << "the throw turned";
        EXPECT_NEAR(farthest, shown, 0.1f) << "charge " << c.charge;
        EXPECT_FALSE(rig.line->ActiveSelf()) << "no line while the saber flies";
    }
}

TEST(AimLine, ShowsOnlyWhileThePlayerRunsWithTheSaberInHand) {
    AimRig rig;
    rig.Tick();
    EXPECT_FALSE(rig.line->ActiveSelf()) << "before the start of play";
    rig.OpenBlade();
    rig.StartGame();
    rig.stick->axes = {0.0f, 1.0f};
    rig.Tick(10);
    EXPECT_TRUE(rig.line->ActiveSelf());
    EXPECT_FALSE(rig.glow->ActiveSelf());
    rig.Tick(240);  // four seconds more: fully charged
    EXPECT_TRUE(rig.glow->ActiveSelf());
    EXPECT_NEAR(rig.aim->Length(), 24.0f, 1e-3f);
    rig.stick->axes = {0.0f, 0.0f};
    rig.Tick(2);
    EXPECT_FALSE(rig.line->ActiveSelf()) << "hidden during the spin";
    rig.FinishGame(false);
    rig.Tick();
    EXPECT_FALSE(rig.line->ActiveSelf());
    EXPECT_FALSE(rig.glow->ActiveSelf());
}
