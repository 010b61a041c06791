// The camera rig: follow with zoom, the saber framing, the end-game glide and the shake.
#include <gtest/gtest.h>

#include "tests/player/PlayerRig.h"

namespace {

using playertest::kDt;
using playertest::PlayerRig;

// The on-screen distance the zoom is made from: the player and the point half the player–saber
// distance beyond the player, away from the saber.
float ZoomDistance(const PlayerRig& rig) {
    const glm::vec3 p = rig.root().Position();
    const glm::vec3 s = rig.saberTransform().Position();
    const glm::vec2 a(rig.camera->WorldToViewportPoint(p));
    const glm::vec2 b(rig.camera->WorldToViewportPoint(p + (p - s) * 0.5f));
    return glm::distance(a, b);
}

glm::vec3 FollowTarget(const PlayerRig& rig, glm::vec3 focus) {
    return focus + PlayerRig::kCameraOffset -
           rig.rigObject->transform().Forward() * rig.cameraManager->zoomLevel;
}

TEST(CameraManager, SetsTheFrameRateTargetAndFollowsOnlyFromTheFirstFrame) {
    PlayerRig rig({.camera = false});
    Time::SetTargetFrameRate(30);
    CameraManager& camera = rig.AddCameraRig();
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_EQ(CameraManager::Instance.Get(), &camera);
    EXPECT_FALSE(camera.isFollowingPlayer);
    EXPECT_EQ(camera.zoomLevel, 1.0f);
    rig.Tick();
    EXPECT_TRUE(camera.isFollowingPlayer);
}

TEST(CameraManager, RestsAtOffsetAndAboutOneUnitBackWithTheSaberInHand) {
    PlayerRig rig;
    rig.root().SetPosition({3.0f, 0.0f, -2.0f});
    rig.StartGame();  // the model, and the saber in its hand, join the root
    rig.Tick(180);
    EXPECT_NEAR(rig.cameraManager->zoomLevel, 1.0f, 0.3f);
    EXPECT_NEAR(rig.cameraManager->zoomLevel, 20.0f * ZoomDistance(rig) + 1.0f, 1e-3f);
    EXPECT_NEAR(
        glm::distance(rig.rigObject->transform().Position(), FollowTarget(rig, rig.root().Position())), 0.0f,
        1e-3f);
    EXPECT_LT(Math::Angle(rig.rigObject->transform().Rotation(), Math::EulerToQuat({50.0f, 0.0f, 0.0f})),
              1e-3f)
        << "the follow never turns the rig";

    // A step of the player is followed with a lag, not at once.
    rig.root().SetPosition({5.0f, 0.0f, -2.0f});
    rig.Tick();
    const float lag =
        glm::distance(rig.rigObject->transform().Position(), FollowTarget(rig, rig.root().Position()));
    EXPECT_GT(lag, 1.0f);
    EXPECT_LT(lag, 2.0f);
}

TEST(CameraManager, FramesAFlyingSaberAThirdOfTheWayAndPullsBackWithTheScreenDistance) {
    PlayerRig rig;
    rig.StartGame();
    rig.Tick(120);
    const glm::vec3 restPosition = rig.rigObject->transform().Position();

    // The saber far to the right of the player, as at the turn of a throw.
    rig.saberTransform().SetParent(nullptr, true);
    rig.saberTransform().SetPosition({12.0f, 0.5f, 0.0f});
    rig.cameraManager->FollowSabre(true);
    float lastZoom = rig.cameraManager->zoomLevel;
    rig.Tick();
    EXPECT_GT(rig.cameraManager->zoomLevel, lastZoom + 1.0f) << "the zoom reacts within a frame";
    rig.Tick(240);

    const glm::vec3 p = rig.root().Position();
    const glm::vec3 focus = p - (p - rig.saberTransform().Position()) / 3.0f;
    EXPECT_NEAR(focus.x, 4.0f, 1e-4f);
    const float zoom = rig.cameraManager->zoomLevel;
    EXPECT_GT(zoom, 3.0f);
    EXPECT_NEAR(zoom, 20.0f * ZoomDistance(rig) + 1.0f, 1e-2f) << "the zoom settles on 20 d + 1";
    EXPECT_NEAR(glm::distance(rig.rigObject->transform().Position(), FollowTarget(rig, focus)), 0.0f, 1e-2f);
    const glm::vec3 pulledBack = rig.rigObject->transform().Position() - (restPosition + focus - p);
    EXPECT_NEAR(glm::length(glm::cross(pulledBack, rig.rigObject->transform().Forward())), 0.0f, 1e-2f)
        << "pulled back along the rig's forward axis only";

    // The catch ends the framing.
    rig.cameraManager->FollowSabre(false);
    rig.Tick(240);
    EXPECT_NEAR(rig.rigObject->transform().Position().x, 0.0f, 1e-2f);
}

TEST(CameraManager, GlidesSlowerToTheEndViewAndLooksAtThePlayer) {
    PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    rig.Tick(60);
    const glm::vec3 start = rig.rigObject->transform().Position();
    const glm::vec3 target = rig.root().Position() + PlayerRig::kEndGameOffset;
    rig.FinishGame(false);
    EXPECT_FALSE(rig.cameraManager->isFollowingPlayer);
    EXPECT_TRUE(rig.cameraManager->isEndGameCamera);

    // Critically damped over moveSpeed + 1 = 1.2 s: a fifth of the way after 0.5 s (0.2 s would
    // have covered almost all of it).
    rig.Tick(30);
    const float covered =
        1.0f - glm::distance(rig.rigObject->transform().Position(), target) / glm::distance(start, target);
    EXPECT_GT(covered, 0.12f);
    EXPECT_LT(covered, 0.3f);

    rig.Tick(600);
    Transform& cameraRig = rig.rigObject->transform();
    EXPECT_NEAR(glm::distance(cameraRig.Position(), target), 0.0f, 1e-3f);
    const glm::vec3 toPlayer = glm::normalize(rig.root().Position() - cameraRig.Position());
    EXPECT_NEAR(glm::dot(cameraRig.Forward(), toPlayer), 1.0f, 1e-5f);

    // Throws and catches no longer matter.
    rig.cameraManager->FollowSabre(true);
    rig.saberTransform().SetParent(nullptr, true);
    rig.saberTransform().SetPosition({20.0f, 0.5f, 0.0f});
    rig.Tick(30);
    EXPECT_NEAR(glm::distance(cameraRig.Position(), target), 0.0f, 1e-3f);
}

TEST(CameraManager, ShakesOnlyAfterAShockFor005SecondsWithin005Units) {
    PlayerRig rig;
    rig.cameraManager->moveSpeed = 0.0f;  // the follow snaps, so any offset is the shake's
    rig.Tick(60);
    auto offsetFromFollow = [&rig] {
        return rig.rigObject->transform().Position() - FollowTarget(rig, rig.root().Position());
    };
    for (int i = 0; i < 30; ++i) {
        rig.Tick();
        ASSERT_NEAR(glm::length(offsetFromFollow()), 0.0f, 1e-4f) << "no shake without a shock";
    }

    for (int shock = 0; shock < 2; ++shock) {
        rig.cameraManager->ScreenshakeShock();
        int frames = 0;
        float largest = 0.0f;
        while (rig.cameraManager->isScreenShaking && frames < 10) {
            rig.Tick();
            ++frames;
            const glm::vec3 o = offsetFromFollow();
            EXPECT_LE(std::fabs(o.x), 0.05f + 1e-4f);
            EXPECT_LE(std::fabs(o.y), 0.05f + 1e-4f);
            EXPECT_NEAR(o.z, 0.0f, 1e-4f) << "the shake moves X and Y only";
            largest = std::max(largest, glm::length(o));
        }
        EXPECT_GE(frames, 3);
        EXPECT_LE(frames, 4) << "0.05 s of summed frame time";
        EXPECT_GT(largest, 1e-3f);
        EXPECT_EQ(rig.cameraManager->screenShakeDuration, 0.05f);
        EXPECT_EQ(rig.cameraManager->screenShakeMagnitude, 0.05f);
        rig.Tick();
        EXPECT_NEAR(glm::length(offsetFromFollow()), 0.0f, 1e-4f);
    }

    // A shock during a shake starts it over.
    rig.cameraManager->ScreenshakeShock();
    rig.Tick(2);
    rig.cameraManager->ScreenshakeShock();
    rig.Tick(2);
    EXPECT_TRUE(rig.cameraManager->isScreenShaking);
    EXPECT_NEAR(rig.cameraManager->screenShakeCurrentDuration, 2.0f * kDt, 1e-6f);
}

}  // namespace

// The shop's preview: the rig swings round the character to face it and back, keeping it in sight
// and never passing over its head, and ends on the scene's rotation where the follow takes over.
TEST(CameraManager, ThePreviewSwingsRoundTheCharacterAndBackToTheFollow) {
    PlayerRig rig;
    rig.root().SetPosition({2.0f, 0.0f, 1.0f});
    rig.Tick(120);
    Transform& cameraRig = rig.rigObject->transform();
    const glm::quat rest = cameraRig.Rotation();
    CameraManager& manager = *rig.cameraManager;
    const glm::vec3 p = rig.root().Position();
    const float nearest = std::min(glm::length(glm::vec2(PlayerRig::kCameraOffset.x, PlayerRig::kCameraOffset.z)),
                                   glm::length(glm::vec2(manager.previewOffset.x, manager.previewOffset.z)));
    auto expectInSightAndRound = [&](int frame) {
        const glm::vec3 at = cameraRig.Position();
        ASSERT_GT(glm::length(glm::vec2(at.x - p.x, at.z - p.z)), 0.8f * nearest) << "over the head, frame " << frame;
        const glm::vec3 chest = rig.camera->WorldToViewportPoint(p + glm::vec3(0.0f, 1.0f, 0.0f));
        ASSERT_GT(chest.z, 0.0f) << frame;
        ASSERT_TRUE(chest.x > 0.0f && chest.x < 1.0f && chest.y > 0.0f && chest.y < 1.0f)
            << "the character out of sight, frame " << frame;
    };

    manager.ShowPreview(true);
    for (int i = 0; i < 120; ++i) {
        rig.Tick();
        expectInSightAndRound(i);
    }
    EXPECT_NEAR(glm::distance(cameraRig.Position(), p + manager.previewOffset), 0.0f, 1e-3f);
    const glm::vec3 toAim = glm::normalize(manager.previewAim - manager.previewOffset);
    EXPECT_NEAR(glm::dot(cameraRig.Forward(), toAim), 1.0f, 1e-5f);

    manager.ShowPreview(false);
    for (int i = 0; i < 120; ++i) {
        rig.Tick();
        expectInSightAndRound(i);
    }
    rig.Tick(120);
    EXPECT_LT(Math::Angle(cameraRig.Rotation(), rest), 1e-3f)
        << "the follow never turns the rig, so the swing must end on its rotation";
    EXPECT_NEAR(glm::distance(cameraRig.Position(), FollowTarget(rig, p)), 0.0f, 1e-3f);
}
