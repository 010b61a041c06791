// Two engines in one process, side by side (a level preview next to the game): each engine's
// renderer, interface and navigation see only that engine's cameras, renderers, lights, canvases
// and nav surfaces, whichever engine was made last or ticked last.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

// An engine drawing offscreen: a camera with its own sky, a sun, an unlit box of its own colour
// (A's in the middle of the view, B's to the left) and a floor with a nav surface (A's at x = 0,
// B's at x = 100).
struct World {
    World() {
        RenderOptions o;
        o.mode = RenderOptions::Mode::Offscreen;
        o.width = 64;
        o.height = 64;
        o.shadowMapSize = 256;
        std::string error;
        auto created = RenderSystem::Create(o, error);
        EXPECT_NE(created, nullptr) << error;
        renderer = &engine.AddSystem(std::move(created));
        engine.renderingEnabled = true;
    }
    void Populate(glm::vec4 sky, glm::vec4 boxColour, float boxX, float floorX,
                  std::shared_ptr<Mesh> mesh = Mesh::CreatePrimitive(PrimitiveType::Box)) {
        engine.CreateEmptyScene("World");
        GameObject& cam = engine.CreateObject("Camera");
        camera = cam.AddComponent<Camera>();
        camera->backgroundColor = sky;
        sun = engine.CreateObject("Sun").AddComponent<Light>();
        GameObject& box = engine.CreateObject("Box");
        box.transform().SetPosition({boxX, 0, 5});
        box.transform().SetLocalScale(glm::vec3(1.5f));
        body = box.AddComponent<MeshRenderer>();
        body->mesh = std::move(mesh);
        auto material = std::make_shared<Material>();
        material->baseColor = boxColour;
        material->lit = false;
        body->material = material;
        GameObject& floor = engine.CreateObject("Floor");
        floor.transform().SetPosition({floorX, -20.5f, 0});
        floor.AddComponent<BoxCollider>()->size = {10, 1, 10};
        surface = floor.AddComponent<NavMeshSurface>();
    }
    // The colour at a fraction of the frame (x from the left, y from the top).
    glm::ivec3 PixelAt(float x, float y) {
        engine.Tick(1.0f / 60.0f);
        std::vector<uint8_t> rgba;
        glm::ivec2 size;
        std::string error;
        EXPECT_TRUE(renderer->ReadPixels(rgba, size, error)) << error;
        const size_t i = (static_cast<size_t>(y * size.y) * size.x + static_cast<size_t>(x * size.x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Engine engine;
    RenderSystem* renderer = nullptr;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* body = nullptr;
    NavMeshSurface* surface = nullptr;
};

// 'w' for white, else the strongest of 'r', 'g', 'b'.
char Strongest(glm::ivec3 c) {
    if (glm::all(glm::greaterThan(c, glm::ivec3(200))))
        return 'w';
    return c.r >= c.g && c.r >= c.b ? 'r' : c.g >= c.b ? 'g' : 'b';
}

}  // namespace

TEST(TwoEnginesTest, EachSeesOnlyItsOwnCamerasRenderersLightsAndNavMeshes) {
    World a;
    World b;
    ASSERT_TRUE(a.renderer && b.renderer);
    // A is filled while B, made last, is the current engine.
    a.Populate({0, 0, 1, 1}, {1, 0, 0, 1}, 0.0f, 0.0f);     // blue sky, red box in the middle
    b.Populate({0, 1, 0, 1}, {1, 1, 1, 1}, -3.0f, 100.0f);  // green sky, white box to the left

    EXPECT_EQ(a.engine.Sets().Of<Camera>().Items(), std::vector<Camera*>{a.camera});
    EXPECT_EQ(b.engine.Sets().Of<Camera>().Items(), std::vector<Camera*>{b.camera});
    EXPECT_EQ(a.engine.Sets().Of<MeshRenderer>().Items(), std::vector<MeshRenderer*>{a.body});
    EXPECT_EQ(b.engine.Sets().Of<Light>().Items(), std::vector<Light*>{b.sun});
    EXPECT_EQ(NavMesh::Surfaces(a.engine), std::vector<NavMeshSurface*>{a.surface});

    // Drawn frames (the sky is shaded, so colours are told by their strongest channel): A's sky and
    // box only; B's white box shows in B's frame and nowhere in A's.
    EXPECT_EQ(Strongest(a.PixelAt(0.5f, 0.5f)), 'r') << "A's box";
    EXPECT_EQ(Strongest(a.PixelAt(0.05f, 0.05f)), 'b') << "A's sky, not B's";
    EXPECT_EQ(Strongest(a.PixelAt(0.12f, 0.5f)), 'b') << "no trace of B's box in A's frame";
    EXPECT_EQ(Strongest(b.PixelAt(0.5f, 0.5f)), 'g') << "B's sky where A has its box";
    EXPECT_EQ(Strongest(b.PixelAt(0.12f, 0.5f)), 'w') << "B's box";

    // The static readers follow the engine that runs: B was made last, so it is current between
    // frames; while A ticks, A is.
    EXPECT_EQ(Engine::Current(), &b.engine);
    EXPECT_EQ(Camera::Main(), b.camera);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, -20, 0}, hit, 1.0f)) << "A's floor is not B's";
    EXPECT_TRUE(NavMesh::SamplePosition({100, -20, 0}, hit, 1.0f));
    {
        Engine::CurrentScope scope(a.engine);
        EXPECT_EQ(Camera::Main(), a.camera);
        EXPECT_EQ(Light::Main(), a.sun);
        EXPECT_TRUE(NavMesh::SamplePosition({0, -20, 0}, hit, 1.0f));
        EXPECT_FALSE(NavMesh::SamplePosition({100, -20, 0}, hit, 1.0f));
    }
    EXPECT_EQ(Engine::Current(), &b.engine) << "the scope gives the current engine back";

    // Switching A's camera off leaves B's alone.
    a.camera->SetEnabled(false);
    EXPECT_TRUE(a.engine.Sets().Of<Camera>().empty());
    EXPECT_EQ(b.engine.Sets().Of<Camera>().Items(), std::vector<Camera*>{b.camera});
}

TEST(TwoEnginesTest, WhenTheCurrentEngineEndsTheNewestRemainingOneIsCurrent) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    auto third = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), third.get());
    second.reset();  // not the current one: nothing changes
    EXPECT_EQ(Engine::Current(), third.get());
    {
        Engine::CurrentScope scope(*first);
        third.reset();  // ends inside a scope that would have given it back
        EXPECT_EQ(Engine::Current(), first.get());
    }
    EXPECT_EQ(Engine::Current(), first.get()) << "a destroyed engine is never current again";
    first.reset();
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(TwoEnginesTest, EachRendererFreesItsOwnCopyOfASharedMesh) {
    World a;
    World b;
    ASSERT_TRUE(a.renderer && b.renderer);
    auto shared = Mesh::CreatePrimitive(PrimitiveType::Box);
    a.Populate({0, 0, 1, 1}, {1, 0, 0, 1}, 0.0f, 0.0f, shared);
    b.Populate({0, 1, 0, 1}, {1, 1, 1, 1}, 0.0f, 100.0f, shared);
    a.PixelAt(0.5f, 0.5f);
    b.PixelAt(0.5f, 0.5f);
    const int aBefore = a.renderer->Stats().gpuMeshes;
    const int bBefore = b.renderer->Stats().gpuMeshes;
    ASSERT_GT(aBefore, 0);
    ASSERT_GT(bBefore, 0);
    // Both engines drop the mesh; it is freed, and each renderer has its own copy to free.
    a.body->mesh.reset();
    b.body->mesh.reset();
    shared.reset();
    a.PixelAt(0.5f, 0.5f);
    b.PixelAt(0.5f, 0.5f);
    EXPECT_EQ(a.renderer->Stats().gpuMeshes, aBefore - 1);
    EXPECT_EQ(b.renderer->Stats().gpuMeshes, bBefore - 1) << "not only the renderer that drew first";
}
