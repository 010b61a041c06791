/*
 * Checks how a camera converts between world, viewport and screen coordinates, and which camera is
 * chosen as the main one, all without adding a render system. The fixture gives each test a fresh
 * engine with one unrotated camera at (1, 2, -10). Conversions are tested against known points
 * first, then by going there and back from a turned camera.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"

namespace {
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.CreateEmptyScene();
        GameObject& go = engine.CreateObject("Camera");
        go.transform().SetPosition({1, 2, -10});
        cam = go.AddComponent<Camera>();
    }
    Engine engine;
    // Owned by its game object in the engine; the fixture only borrows it.
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(CameraTest, HeadlessProjectionUsesThePortraitDefault) {
    EXPECT_EQ(Camera::ScreenSize(), glm::ivec2(540, 960));
    EXPECT_EQ(Camera::Main(), cam);
    // A point straight ahead lands in the middle of the view, at its distance.
    const glm::vec3 vp = cam->WorldToViewportPoint({1, 2, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5f);
    EXPECT_NEAR(vp.z, 10.0f, 1e-4f);
    // +X is to the right and +Y is up on screen; screen points start at the top left.
    EXPECT_GT(cam->WorldToViewportPoint({2, 2, 0}).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint({1, 3, 0}).y, 0.5f);
    // 480 is half of the 960 pixel height. Screen y grows downwards, so a higher point has a
    // smaller value.
    EXPECT_LT(cam->WorldToScreenPoint({1, 3, 0}).y, 480.0f);
    EXPECT_LT(cam->WorldToViewportPoint({1, 2, -20}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, ViewportAndScreenRoundTripThroughTheWorld) {
    cam->transform().SetEulerAngles({30, 45, 0});
    cam->fieldOfView = 40;
    // x and y are viewport fractions and z is the distance in front of the camera; the last point
    // sits on a corner of the view.
    for (const glm::vec3 p :
         {glm::vec3(0.1f, 0.9f, 3.0f), glm::vec3(0.5f, 0.5f, 50.0f), glm::vec3(1, 0, 0.5f)}) {
        const glm::vec3 back = cam->WorldToViewportPoint(cam->ViewportToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-3f);
    }
    const glm::vec3 world(3, -1, 7);
    const glm::vec3 screen = cam->WorldToScreenPoint(world);
    const Ray ray = cam->ScreenPointToRay(glm::vec2(screen));
    // Two unit vectors have a dot product of 1 only when they point the same way.
    const glm::vec3 toWorld = glm::normalize(world - ray.origin);
    EXPECT_NEAR(glm::dot(toWorld, ray.direction), 1.0f, 1e-5f) << "the ray through a point's pixel hits it";
}

TEST_F(CameraTest, MainIsTheLowestDepthEnabledCamera) {
    GameObject& other = engine.CreateObject("Overlay");
    Camera* second = other.AddComponent<Camera>();
    second->depth = -1;
    EXPECT_EQ(Camera::Main(), second);
    // A camera on an inactive object drops out of the choice, although its depth is still the
    // lowest.
    other.SetActive(false);
    EXPECT_EQ(Camera::Main(), cam);
}
