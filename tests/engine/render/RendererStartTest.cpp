// The renderer made on a thread of its own while the caller builds its scene (as the game loads its
// content meanwhile) draws on the calling thread after the hand-over, exactly as one made in place.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererStart.h"

namespace {

RenderOptions Offscreen() {
    RenderOptions o;
    o.mode = RenderOptions::Mode::Offscreen;
    o.width = 96;
    o.height = 128;
    o.shadowMapSize = 512;
    return o;
}

// A lit box on a ground with its shadow, a transparent and an additive box: several variants.
void BuildScene(Engine& engine) {
    engine.CreateEmptyScene("Start");
    GameObject& camera = engine.CreateObject("Camera");
    camera.transform().SetPosition({0, 4, -7});
    camera.transform().LookAt(glm::vec3(0.0f));
    camera.AddComponent<Camera>();
    engine.CreateObject("Sun").AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});
    const auto shape = [&](PrimitiveType type, glm::vec3 at, glm::vec3 scale, glm::vec4 colour, BlendMode blend) {
        GameObject& go = engine.CreateObject("Shape");
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(scale);
        auto* r = go.AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreatePrimitive(type);
        r->material = std::make_shared<Material>();
        r->material->baseColor = colour;
        r->material->blend = blend;
    };
    shape(PrimitiveType::Plane, {0, 0, 0}, glm::vec3(1.0f), {0.4f, 0.7f, 0.3f, 1}, BlendMode::Opaque);
    shape(PrimitiveType::Box, {0, 0.5f, 0}, glm::vec3(1.0f), {0.9f, 0.3f, 0.2f, 1}, BlendMode::Opaque);
    shape(PrimitiveType::Box, {1.5f, 0.5f, 0}, glm::vec3(0.8f), {0.2f, 0.4f, 0.9f, 0.5f}, BlendMode::Transparent);
    shape(PrimitiveType::Box, {-1.5f, 0.5f, 0}, glm::vec3(0.8f), {0.9f, 0.9f, 0.2f, 0.6f}, BlendMode::Additive);
}

std::vector<uint8_t> DrawOnce(Engine& engine, RenderSystem& renderer) {
    engine.renderingEnabled = true;
    engine.Tick(1.0f / 60.0f);
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    std::string error;
    EXPECT_TRUE(renderer.ReadPixels(rgba, size, error)) << error;
    return rgba;
}

}  // namespace

TEST(RendererStartTest, ARendererStartedOnItsOwnThreadDrawsWhatOneMadeInPlaceDraws) {
    std::vector<uint8_t> reference;
    {
        Engine engine;
        std::string error;
        std::unique_ptr<RenderSystem> made = RenderSystem::Create(Offscreen(), error);
        ASSERT_NE(made, nullptr) << error;
        RenderSystem& renderer = engine.AddSystem(std::move(made));
        BuildScene(engine);
        reference = DrawOnce(engine, renderer);
    }
    Engine engine;
    RendererStart starting(Offscreen());
    BuildScene(engine);  // meanwhile, as the game loads its content
    std::string error;
    std::unique_ptr<RenderSystem> started = starting.Finish(error);
    ASSERT_NE(started, nullptr) << error;
    RenderSystem& renderer = engine.AddSystem(std::move(started));
    const std::vector<uint8_t> picture = DrawOnce(engine, renderer);

    ASSERT_EQ(picture.size(), reference.size());
    EXPECT_TRUE(picture == reference) << "the picture differs from the renderer made in place";
    size_t lit = 0;  // and it is a picture: the context drew on this thread
    for (size_t i = 0; i + 3 < picture.size(); i += 4)
        lit += picture[i] > 40 || picture[i + 1] > 40;
    EXPECT_GT(lit, picture.size() / 4 / 10);
}

TEST(RendererStartTest, AFailedStartGivesItsReasonOnceAndAnUnfinishedOneIsDroppedCleanly) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);  // a window then has no display
    RenderOptions window = Offscreen();
    window.mode = RenderOptions::Mode::Window;
    RendererStart failing(window);
    std::string error;
    EXPECT_EQ(failing.Finish(error), nullptr);
    EXPECT_NE(error.find("no display available"), std::string::npos) << error;
    EXPECT_EQ(failing.Finish(error), nullptr);
    EXPECT_NE(error.find("already taken"), std::string::npos) << error;

    { RendererStart dropped(Offscreen()); }  // content failed to load: never finished
    std::unique_ptr<RenderSystem> after = RenderSystem::Create(Offscreen(), error);
    EXPECT_NE(after, nullptr) << error;
}
