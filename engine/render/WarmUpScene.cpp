#include "engine/render/WarmUpScene.h"

#include <memory>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

std::shared_ptr<Texture> TwoByTwo(TextureFilter filter) {
    auto t = std::make_shared<Texture>(2, 2);
    t->SetPixel(0, 0, glm::vec4(1.0f));
    t->SetPixel(1, 1, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    t->filter = filter;
    return t;
}

}  // namespace

void WarmUpScene::Build(Engine& engine) {
    engine.CreateEmptyScene("WarmUp");
    GameObject& camera = engine.CreateObject("Camera");
    camera.transform().SetPosition({0, 2, -6});
    camera.transform().LookAt(glm::vec3(0.0f));
    camera.AddComponent<Camera>();
    engine.CreateObject("Sun").AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

    const std::shared_ptr<Mesh> quad = Mesh::CreatePrimitive(PrimitiveType::Box);
    const std::shared_ptr<Texture> textures[] = {nullptr, TwoByTwo(TextureFilter::Linear),
                                                 TwoByTwo(TextureFilter::Nearest)};
    int n = 0;
    for (const BlendMode blend : {BlendMode::Opaque, BlendMode::Transparent, BlendMode::Additive}) {
        for (const std::shared_ptr<Texture>& texture : textures) {
            for (const bool twoSided : {false, true}) {
                auto m = std::make_shared<Material>();
                m->blend = blend;
                m->mainTexture = texture;
                m->doubleSided = twoSided;
                m->lit = blend == BlendMode::Opaque;
                GameObject& go = engine.CreateObject("Shape");
                go.transform().SetPosition({static_cast<float>(n % 6) - 2.5f, static_cast<float>(n / 6) - 1.0f, 0});
                go.transform().SetLocalScale(glm::vec3(0.5f));
                auto* r = go.AddComponent<MeshRenderer>();
                r->mesh = quad;
                r->material = m;
                ++n;
            }
        }
    }
    auto* sparks = engine.CreateObject("Sparks").AddComponent<ParticleSystem>();
    sparks->Emit(4);
    auto blended = std::make_shared<Material>();
    blended->blend = BlendMode::Transparent;
    blended->lit = false;
    auto* smoke = engine.CreateObject("Smoke").AddComponent<ParticleSystem>();
    smoke->material = blended;
    smoke->Emit(4);
    GameObject& trail = engine.CreateObject("Trail");
    auto* t = trail.AddComponent<TrailRenderer>();
    engine.Tick(1.0f / 60.0f);
    trail.transform().SetPosition({1, 0, 0});
    engine.Tick(1.0f / 60.0f);
    (void)t;
}
