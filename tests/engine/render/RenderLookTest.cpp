// What a person would see: coarse regions of the frame, never exact pixels.
#include "RenderFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"

using RenderLook = RenderFixture;

TEST_F(RenderLook, LitBoxFillsTheCentreAndItsFacesDifferInBrightness) {
    AddCamera({0, 2.2f, -3.2f}, {0, 0, 0}, 50.0f);
    AddLight({45, 30, 0});
    AddShape(PrimitiveType::Box, {0, 0, 0}, Colour({0.9f, 0.2f, 0.2f, 1}), glm::vec3(1.5f));
    Frame();
    const Rgb centre = Mean(0.45f, 0.45f, 0.55f, 0.55f);
    const Rgb corner = Mean(0.0f, 0.0f, 0.1f, 0.1f);
    EXPECT_GT(centre.r, 0.35f);
    EXPECT_GT(centre.r, centre.g * 2.0f) << "the centre shows the red box";
    EXPECT_GT(corner.b, corner.r) << "the corner shows the sky";
    // Top face (lit from above) and front face are shaded differently: faceted lighting.
    const Rgb top = Mean(0.47f, 0.36f, 0.53f, 0.40f), front = Mean(0.47f, 0.58f, 0.53f, 0.62f);
    // The absolute difference lets either face be the brighter one; only their being shaded alike
    // fails.
    EXPECT_GT(std::abs(top.Luma() - front.Luma()), 0.03f);
}

// The camera stands at z = -5 and looks towards +Z, so the red box at z = -10 is behind it and the
// green one at the origin in front. Only counters are read, so the scene needs no light.
TEST_F(RenderLook, BoxBehindTheCameraIsCulledAndNotDrawn) {
    AddCamera({0, 0, -5}, {0, 0, 0});
    AddShape(PrimitiveType::Box, {0, 0, -10}, Colour({1, 0, 0, 1}));
    AddShape(PrimitiveType::Box, {0, 0, 0}, Colour({0, 1, 0, 1}));
    Frame();
    EXPECT_EQ(renderer->Stats().culled, 1);
    EXPECT_EQ(renderer->Stats().meshInstances, 1);
}

TEST_F(RenderLook, PostCastsAShadowOnTheGroundAwayFromTheSun) {
    Camera& cam = AddCamera({0, 12, -6}, {0, 0, 0}, 50.0f);
    Light& sun = AddLight({45, 90, 0});  // travelling down and towards +X
    AddShape(PrimitiveType::Plane, {0, 0, 0}, Colour({0.8f, 0.8f, 0.8f, 1}));
    // The post spans y 0 to 4. With the sun at 45 degrees, the ray that would reach the ground at
    // x = 2.5 meets the post's near side, x = 0.5, at height 2, so that point lies well inside the
    // shadow.
    AddShape(PrimitiveType::Box, {0, 2, 0}, Colour({0.8f, 0.8f, 0.8f, 1}), {1, 4, 1});
    // Luma around a ground point, found through the camera's own projection.
    auto around = [&](const glm::vec3& world) {
        // Viewport y grows upwards while Mean counts rows from the top, hence 1 - vp.y.
        const glm::vec3 vp = cam.WorldToViewportPoint(world);
        return Mean(vp.x - 0.03f, 1.0f - vp.y - 0.02f, vp.x + 0.03f, 1.0f - vp.y + 0.02f).Luma();
    };
    Frame();
    // Both values must be stored before the second Frame, which overwrites pixels; the same lambda
    // then reads the picture without shadows.
    const float downwind = around({2.5f, 0, 0}), upwind = around({-2.5f, 0, 0});
    sun.shadows = false;
    Frame();
    EXPECT_LT(downwind, around({2.5f, 0, 0}) - 0.1f) << "the post's shadow falls on +X";
    EXPECT_NEAR(upwind, around({-2.5f, 0, 0}), 0.02f) << "the sunny side is unchanged";
}

TEST_F(RenderLook, AdditiveParticleBurstBrightensItsArea) {
    AddCamera({0, 0, -6}, {0, 0, 0});
    AddLight();
    // An unlit quad larger than the view gives one flat backdrop, so the corner read at the end
    // can be compared with the centre read before the burst.
    AddShape(PrimitiveType::Quad, {0, 0, 2}, Colour({0.2f, 0.2f, 0.25f, 1}, BlendMode::Opaque, false),
             glm::vec3(20.0f));
    Frame();
    const float before = Mean(0.4f, 0.45f, 0.6f, 0.55f).Luma();
    GameObject& go = engine.CreateObject("Burst");
    auto* ps = go.AddComponent<ParticleSystem>();
    // The burst is due at time 0, so the single Frame after Play already shows it.
    ps->settings.bursts = {{0.0f, 60}};
    ps->settings.startSpeed = {0.5f, 1.0f};
    ps->settings.startSize = {0.5f, 0.8f};
    ps->settings.startColor = {1.0f, 0.6f, 0.2f, 1.0f};
    ps->Play();
    Frame();
    const float after = Mean(0.4f, 0.45f, 0.6f, 0.55f).Luma();
    EXPECT_GT(after, before + 0.15f);
    EXPECT_NEAR(Mean(0.0f, 0.0f, 0.1f, 0.1f).Luma(), before, 0.03f) << "far corners stay as they were";
    EXPECT_GT(renderer->Stats().particles, 0);
}

TEST_F(RenderLook, TrailLeavesARibbonAlongItsPath) {
    AddCamera({0, 0, -8}, {0, 0, 0});
    GameObject& go = engine.CreateObject("Bullet");
    auto* trail = go.AddComponent<TrailRenderer>();
    trail->time = 5.0f;
    trail->startWidth = trail->endWidth = 0.4f;
    trail->endColor = {1, 1, 1, 1};
    // The object moves from x = -3 to 3 in steps of 0.3, with a Frame at each stop because the
    // trail takes its points during ticks. The 21 frames last 0.35 s, far less than the trail's 5
    // s, so the whole path is still there when it is read.
    for (int i = 0; i <= 20; ++i) {
        go.transform().SetPosition({-3.0f + 0.3f * static_cast<float>(i), 0, 0});
        Frame();
    }
    const float onPath = Mean(0.3f, 0.49f, 0.6f, 0.51f).Luma();
    // Same columns as the path but higher up: this is the bare background, used again below as the
    // level the path must return to after Clear.
    const float offPath = Mean(0.3f, 0.3f, 0.6f, 0.32f).Luma();
    EXPECT_GT(onPath, offPath + 0.1f);
    EXPECT_GT(renderer->Stats().trailSegments, 10);

    // Cleared (a pooled bullet re-enabled): no ribbon back to the old path.
    trail->Clear();
    go.transform().SetPosition({0, 2.5f, 0});
    Frame();
    EXPECT_NEAR(Mean(0.3f, 0.49f, 0.6f, 0.51f).Luma(), offPath, 0.05f);
}

TEST_F(RenderLook, WeaponTrailSweepsABandOnlyWhileEmitting) {
    AddCamera({0, 0, -6}, {0, 0, 0});
    GameObject& blade = engine.CreateObject("Blade");
    auto* trail = blade.AddComponent<WeaponTrail>();
    // One swing takes 13 frames, about 0.22 s, so no sample is old enough to drop out before the
    // region is read.
    trail->time = 10.0f;
    trail->tipOffset = {0, 2, 0};
    trail->color = {1, 1, 1, 1};
    trail->SetEmission(false);
    auto swing = [&] {
        for (int i = 0; i <= 12; ++i) {
            // The blade turns from 0 to -180 degrees in steps of 15, which carries its tip through
            // the region read below, right of the centre and above it.
            blade.transform().SetEulerAngles({0, 0, -15.0f * static_cast<float>(i)});
            Frame();
        }
    };
    // The first swing runs with emission off and gives the baseline for the same region.
    swing();
    const float dark = Mean(0.55f, 0.35f, 0.7f, 0.45f).Luma();
    EXPECT_EQ(trail->SampleCount(), 0u);
    trail->SetEmission(true);
    swing();
    EXPECT_GT(Mean(0.55f, 0.35f, 0.7f, 0.45f).Luma(), dark + 0.1f) << "the swept quarter circle glows";
}

TEST_F(RenderLook, EmissiveUnlitMaterialGlowsWithoutLight) {
    AddCamera({0, 0, -3}, {0, 0, 0});
    auto dark = Colour({0.1f, 0.1f, 0.1f, 1});
    auto glow = Colour({0.1f, 0.1f, 0.1f, 1});
    // The two materials are otherwise equal and the scene has no Light, so the gap in brightness
    // comes from this colour alone.
    glow->emissiveColor = {0.2f, 0.9f, 1.0f};
    AddShape(PrimitiveType::Box, {-0.8f, 0, 0}, dark, glm::vec3(0.8f));
    AddShape(PrimitiveType::Box, {0.8f, 0, 0}, glow, glm::vec3(0.8f));
    Frame();
    const Rgb left = Mean(0.2f, 0.48f, 0.3f, 0.52f), right = Mean(0.7f, 0.48f, 0.8f, 0.52f);
    EXPECT_GT(right.b, 0.8f);
    EXPECT_GT(right.Luma(), left.Luma() + 0.4f);
}

TEST_F(RenderLook, TransparentMaterialShowsWhatIsBehind) {
    AddCamera({0, 0, -4}, {0, 0, 0});
    AddShape(PrimitiveType::Quad, {0, 0, 1}, Colour({0, 0, 1, 1}, BlendMode::Opaque, false),
             glm::vec3(10.0f));
    AddShape(PrimitiveType::Quad, {0, 0, 0}, Colour({1, 0, 0, 0.5f}, BlendMode::Transparent, false),
             glm::vec3(1.0f));
    Frame();
    const Rgb c = Mean(0.45f, 0.48f, 0.55f, 0.52f);
    // Half of red over blue gives 0.5 * 1 + 0.5 * 0 = 0.5 in the red channel and the same in the
    // blue; both quads are unlit, so no shading shifts these values.
    EXPECT_NEAR(c.r, 0.5f, 0.08f);
    EXPECT_NEAR(c.b, 0.5f, 0.08f);
}

TEST_F(RenderLook, TextureTilingRepeatsTheChecker) {
    AddCamera({0, 0, -1.2f}, {0, 0, 0});
    auto m = Colour({1, 1, 1, 1}, BlendMode::Opaque, false);
    m->mainTexture = Texture::Checker(2, 2, glm::vec4(1), glm::vec4(0, 0, 0, 1));
    auto& quad = AddShape(PrimitiveType::Quad, {0, 0, 0}, m);
    // Count black/white changes along the middle row; tiling 4 gives four times as many.
    auto changes = [&] {
        Frame();
        int count = 0;
        const int y = size.y / 2;
        bool last = false;
        for (int x = 0; x < size.x; ++x) {
            const bool bright = pixels[(static_cast<size_t>(y) * size.x + x) * 4] > 128;
            // The first pixel has no neighbour to its left and is not compared; a row of bright,
            // bright, dark, bright counts 2.
            if (x > 0 && bright != last)
                ++count;
            last = bright;
        }
        return count;
    };
    const int once = changes();
    // The scale is set on the quad's own copy of the material, so m keeps its tiling.
    quad.MaterialInstance().SetTextureScale("_MainTex", {4, 4});
    const int tiled = changes();
    EXPECT_GE(once, 1);
    EXPECT_GE(tiled, once * 3);
}

TEST_F(RenderLook, RepeatedShapesShareInstancedDrawCallsAndPerObjectCopiesSplitThem) {
    AddCamera({0, 30, -30}, {0, 0, 0});
    AddLight();
    auto red = Colour({1, 0, 0, 1});
    // A grid of 20 by 20 boxes, x and z each running from -10 to 9. They batch because they share
    // both the mesh kept by Primitive and the one red material.
    for (int i = 0; i < 400; ++i) {
        AddShape(PrimitiveType::Box,
                 {static_cast<float>(i % 20) - 10.0f, 0, static_cast<float>(i / 20) - 10.0f}, red,
                 glm::vec3(0.5f));
    }
    Frame();
    // A copy, so that the checks below all read the same frame's counts.
    const RenderStats s = renderer->Stats();
    EXPECT_EQ(s.meshInstances, 400);
    // The sky, one shadow call and one camera call.
    EXPECT_EQ(s.shadowDrawCalls, 1);
    EXPECT_EQ(s.drawCalls, 3);

    // One enemy with its own material copy: only that one changes colour, at the price of one call.
    auto* first = MeshRenderer::AllEnabled().front();
    first->MaterialInstance().baseColor = {0, 0, 1, 1};
    Frame();
    // Sky, shadow call, the 399 boxes still sharing red, and the one box with its own copy.
    EXPECT_EQ(renderer->Stats().drawCalls, 4);
    EXPECT_EQ(red->baseColor, glm::vec4(1, 0, 0, 1)) << "the shared material is untouched";
}
