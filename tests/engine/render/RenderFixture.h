/*
 * Runs a real engine and an offscreen renderer inside a gtest case and turns the image into
 * numbers. SetUp opens a 160 by 240 frame; a test then adds objects, calls Frame to tick the
 * engine and copy the image into pixels and size, and calls Mean to average a region. Mean reads
 * what the last Frame left, so a scene change shows only after another Frame.
 */
#pragma once
// A small offscreen world for render tests: an engine with rendering on, an offscreen RenderSystem,
// an empty scene, and helpers to place a camera, a light and shapes and to read what was drawn.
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

struct Rgb {
    float r = 0, g = 0, b = 0;
    // The weights add up to 1, so a grey of 0.5 has luma 0.5, and thresholds on it use the same 0
    // to 1 scale as the channels.
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override { Open(160, 240); }

    // A failed ASSERT leaves only this function, but when SetUp made the call gtest then skips the
    // test body, so no test goes on with a null renderer.
    void Open(int width, int height) {
        RenderOptions o;
        o.mode = RenderOptions::Mode::Offscreen;
        o.width = width;
        o.height = height;
        o.shadowMapSize = 1024;
        std::string error;
        auto rs = RenderSystem::Create(o, error);
        ASSERT_NE(rs, nullptr) << error;
        renderer = &engine.AddSystem(std::move(rs));
        engine.renderingEnabled = true;
        engine.CreateEmptyScene("RenderTest");
    }

    Camera& AddCamera(const glm::vec3& position, const glm::vec3& target, float fov = 60.0f) {
        GameObject& go = engine.CreateObject("Camera");
        go.transform().SetPosition(position);
        go.transform().LookAt(target);
        Camera* cam = go.AddComponent<Camera>();
        cam->fieldOfView = fov;
        return *cam;
    }

    Light& AddLight(const glm::vec3& eulerDegrees = {50.0f, -30.0f, 0.0f}) {
        GameObject& go = engine.CreateObject("Sun");
        go.transform().SetEulerAngles(eulerDegrees);
        return *go.AddComponent<Light>();
    }

    static std::shared_ptr<Material> Colour(const glm::vec4& c, BlendMode blend = BlendMode::Opaque,
                                            bool lit = true) {
        auto m = std::make_shared<Material>();
        m->baseColor = c;
        m->blend = blend;
        m->lit = lit;
        return m;
    }

    MeshRenderer& AddShape(PrimitiveType type, const glm::vec3& position, std::shared_ptr<Material> material,
                           const glm::vec3& scale = glm::vec3(1.0f), const std::string& name = "Shape") {
        GameObject& go = engine.CreateObject(name);
        go.transform().SetPosition(position);
        go.transform().SetLocalScale(scale);
        MeshRenderer* r = go.AddComponent<MeshRenderer>();
        r->mesh = Primitive(type);
        r->material = std::move(material);
        return *r;
    }

    // One shared mesh per primitive, so that repeated shapes batch.
    std::shared_ptr<Mesh> Primitive(PrimitiveType type) {
        // The enum value is the array index, so a PrimitiveType passed here must be below 8; a
        // longer enum needs a longer array.
        auto& slot = primitives[static_cast<size_t>(type)];
        if (!slot)
            slot = Mesh::CreatePrimitive(type);
        return slot;
    }

    void Frame() {
        engine.Tick(1.0f / 60.0f);
        std::string error;
        ASSERT_TRUE(renderer->ReadPixels(pixels, size, error)) << error;
    }

    // Mean colour of a region given in fractions of the image (x0, y0 from the top left).
    Rgb Mean(float x0, float y0, float x1, float y1) const {
        // The max keeps at least one column and one row, so n is never zero: with a width of 160,
        // 0.25 to 0.5 covers columns 40 to 79, and 0.5 to 0.5 covers column 80 alone. Nothing is
        // clamped, so x0 and y0 must lie from 0 to just below 1, and x1 and y1 must not pass 1.
        const int ax = static_cast<int>(x0 * size.x), bx = std::max(ax + 1, static_cast<int>(x1 * size.x));
        const int ay = static_cast<int>(y0 * size.y), by = std::max(ay + 1, static_cast<int>(y1 * size.y));
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = ay; y < by; ++y) {
            for (int x = ax; x < bx; ++x) {
                const size_t i =
                    (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
                r += pixels[i];
                g += pixels[i + 1];
                b += pixels[i + 2];
                ++n;
            }
        }
        return {static_cast<float>(r / n / 255.0), static_cast<float>(g / n / 255.0),
                static_cast<float>(b / n / 255.0)};
    }

    // Where test images go: the build tree, or /tmp.
    static std::string OutputPath(const std::string& name) {
        const char* dir = std::getenv("BOOM_RENDER_OUT");
        return std::string(dir ? dir : "/tmp") + "/" + name;
    }

    Engine engine;
    RenderSystem* renderer = nullptr;
    std::vector<uint8_t> pixels;
    glm::ivec2 size{0};
    std::shared_ptr<Mesh> primitives[8];
};
