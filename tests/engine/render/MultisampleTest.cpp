// Offscreen frames are multisampled like the window's: a slanted edge gets blended pixels, which a
// frame drawn without multisampling has none of.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

// Pixels of a white, unlit, slanted box's edge rows that are neither the row's sky nor the box.
int BlendedEdgePixels(int samples) {
    Engine engine;
    RenderOptions o;
    o.mode = RenderOptions::Mode::Offscreen;
    o.width = 120;
    o.height = 120;
    o.msaaSamples = samples;
    std::string error;
    auto rs = RenderSystem::Create(o, error);
    EXPECT_NE(rs, nullptr) << error;
    if (!rs)
        return -1;
    RenderSystem& renderer = engine.AddSystem(std::move(rs));
    engine.renderingEnabled = true;
    engine.CreateEmptyScene("Edges");
    GameObject& cam = engine.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -4});
    cam.AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject& box = engine.CreateObject("Box");
    box.transform().SetEulerAngles({0, 0, 27});
    auto* r = box.AddComponent<MeshRenderer>();
    r->mesh = Mesh::CreatePrimitive(PrimitiveType::Box);
    r->material = std::make_shared<Material>();
    r->material->lit = false;
    engine.Tick(1.0f / 60.0f);
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    EXPECT_TRUE(renderer.ReadPixels(rgba, size, error)) << error;
    int blended = 0;
    for (int y = size.y / 4; y < 3 * size.y / 4; ++y) {
        const int sky = rgba[static_cast<size_t>(y * size.x) * 4];
        for (int x = 0; x < size.x; ++x) {
            const int red = rgba[static_cast<size_t>(y * size.x + x) * 4];
            blended += red > sky + 8 && red < 247;
        }
    }
    return blended;
}

TEST(Multisample, OffscreenFramesBlendTheEdgesLikeTheWindow) {
    const int plain = BlendedEdgePixels(0);
    const int smooth = BlendedEdgePixels(4);
    EXPECT_EQ(plain, 0) << "without multisampling every pixel is sky or box";
    EXPECT_GT(smooth, 40) << "the four edges crossing the middle rows are blended";
}

}  // namespace
