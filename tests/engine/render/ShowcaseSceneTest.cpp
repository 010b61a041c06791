/*
 * Draws one crowded scene, saves it as an image and checks only coarse colours and the number of
 * draw calls. The fixture is opened at a larger size, shapes are placed, and then a weapon trail
 * and a particle burst run for twelve frames. The saved picture and the regions read at the end
 * both come from the last of these frames.
 */
#include "RenderFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"

// The look of the game in one frame: ground, shapes, shadows, a glowing blade and particles.
// Writes showcase.png (to $BOOM_RENDER_OUT or /tmp) for a person to look at.
class ShowcaseScene : public RenderFixture {
protected:
    // Replaces the base SetUp instead of extending it, so just one renderer is made, at this size.
    void SetUp() override { Open(540, 960); }
};

TEST_F(ShowcaseScene, DrawsGroundShapesShadowsGlowAndParticles) {
    AddCamera({0, 9, -11}, {0, 0, 1.5f}, 55.0f);
    AddLight({50, -35, 0});
    auto ground = Colour({0.55f, 0.8f, 0.45f, 1});
    ground->mainTexture = Texture::Checker(64, 8, glm::vec4(1), glm::vec4(0.88f, 0.9f, 0.88f, 1));
    ground->mainTextureScale = {4, 4};
    AddShape(PrimitiveType::Plane, {0, 0, 0}, ground, {2, 1, 2});
    AddShape(PrimitiveType::Box, {-2.5f, 0.5f, 2}, Colour({0.95f, 0.45f, 0.35f, 1}));
    AddShape(PrimitiveType::Sphere, {2.5f, 0.75f, 2.5f}, Colour({0.35f, 0.6f, 0.95f, 1}), glm::vec3(1.5f));
    AddShape(PrimitiveType::Capsule, {0, 1, 4.5f}, Colour({0.98f, 0.82f, 0.3f, 1}));
    AddShape(PrimitiveType::Cylinder, {-3.5f, 0.75f, 5.5f}, Colour({0.7f, 0.45f, 0.9f, 1}), {1, 0.75f, 1});
    AddShape(PrimitiveType::Cone, {3.5f, 0.5f, 6}, Colour({0.95f, 0.6f, 0.2f, 1}));
    AddShape(PrimitiveType::Torus, {0, 0.3f, -1.5f}, Colour({0.4f, 0.85f, 0.8f, 1}), glm::vec3(1.6f));
    auto glow = Colour({0.2f, 0.9f, 1.0f, 1}, BlendMode::Opaque, false);
    glow->emissiveColor = {0.3f, 0.6f, 0.7f};
    MeshRenderer& blade =
        AddShape(PrimitiveType::Capsule, {0, 0.6f, 1.2f}, glow, {0.12f, 1.2f, 0.12f}, "Blade");
    blade.transform().SetEulerAngles({0, 0, 90});

    // The blade swings with its weapon trail while a spark burst fades out beside it.
    auto* swoosh = blade.gameObject().AddComponent<WeaponTrail>();
    // Offsets are in the blade's own space and follow its scale: with 1.2 along Y, the band runs
    // from 0.36 to 1.2 units from the blade's centre.
    swoosh->tipOffset = {0, 1, 0};
    swoosh->baseOffset = {0, 0.3f, 0};
    swoosh->time = 1.0f;
    GameObject& fx = engine.CreateObject("Burst");
    fx.transform().SetPosition({1.6f, 1.4f, 0.2f});
    auto* ps = fx.AddComponent<ParticleSystem>();
    ps->settings.bursts = {{0.0f, 40}};
    ps->settings.startColor = {1.0f, 0.7f, 0.25f, 1.0f};
    ps->settings.colorOverLifetime = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 0.3f, 0.1f, 0}}};
    ps->settings.startSpeed = {2.0f, 3.5f};
    ps->settings.startSize = {0.15f, 0.3f};
    ps->settings.gravity = {0, -4, 0};
    ps->settings.duration = 2;
    ps->Play();
    for (int i = 0; i < 12; ++i) {
        // Yaw goes from -20 to 68 degrees. The 90 is repeated because the call sets all three
        // angles, and without it the blade would stand upright again.
        blade.transform().SetEulerAngles({0, -20.0f + 8.0f * static_cast<float>(i), 90});
        Frame();
    }

    std::string error;
    // Saved before the colour checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(renderer->SaveScreenshot(OutputPath("showcase.png"), error)) << error;
    // Sky at the top, green ground at the bottom.
    const Rgb sky = Mean(0.4f, 0.0f, 0.6f, 0.05f), bottom = Mean(0.4f, 0.9f, 0.6f, 1.0f);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(bottom.g, bottom.r);
    EXPECT_GT(bottom.g, bottom.b);
    EXPECT_LT(renderer->Stats().drawCalls, 30);
}
