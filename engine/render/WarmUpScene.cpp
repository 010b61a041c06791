/*
 * Fills an engine with a small scene that exercises the renderer's combinations of material,
 * texture and effect. A camera and a light come first, then a grid of boxes that differ only in
 * material, then two particle systems and a trail. The engine is ticked twice at the end, since
 * the trail has nothing to draw until it has been sampled in two places. Nothing is drawn here;
 * the caller does that afterwards.
 */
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

// The grey corner matters: the other pixels are white, and an image of a single colour would be
// drawn by the program that samples no texture.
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
    // Placed before LookAt, which needs the position to work out the direction.
    camera.transform().SetPosition({0, 2, -6});
    camera.transform().LookAt(glm::vec3(0.0f));
    camera.AddComponent<Camera>();
    engine.CreateObject("Sun").AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

    // The driver's variants differ by program (lit or not, textured or not), blending and the
    // texture's sampling (one colour: plain; filtered: mipmapped), not by sidedness, which is fixed
    // state: every blend with both samplings (lit where opaque), a nearest-filtered texture, a
    // two-sided material and an unlit opaque one once each.
    const std::shared_ptr<Mesh> box = Mesh::CreatePrimitive(PrimitiveType::Box);
    const std::shared_ptr<Texture> filtered = TwoByTwo(TextureFilter::Linear);
    int n = 0;
    const auto add = [&](BlendMode blend, const std::shared_ptr<Texture>& texture, TextureFilter filter, bool twoSided,
                         bool lit) {
        auto m = std::make_shared<Material>();
        m->blend = blend;
        // The filter belongs to the texture, so a nearest-filtered shape gets its own copy rather
        // than changing the one the other shapes share. A null texture stays null and gives the
        // one-colour case.
        m->mainTexture = texture && filter == TextureFilter::Nearest ? TwoByTwo(filter) : texture;
        m->doubleSided = twoSided;
        m->lit = lit;
        GameObject& go = engine.CreateObject("Shape");
        // Rows of four, one unit apart: shape 5 lands at x = -0.5, y = 0.
        go.transform().SetPosition({static_cast<float>(n % 4) - 1.5f, static_cast<float>(n / 4) - 1.0f, 0});
        go.transform().SetLocalScale(glm::vec3(0.5f));
        auto* r = go.AddComponent<MeshRenderer>();
        r->mesh = box;
        r->material = m;
        ++n;
    };
    // Six shapes, plain and textured for each blend, of which only the opaque pair is lit.
    for (const BlendMode blend : {BlendMode::Opaque, BlendMode::Transparent, BlendMode::Additive}) {
        add(blend, nullptr, TextureFilter::Linear, false, blend == BlendMode::Opaque);
        add(blend, filtered, TextureFilter::Linear, false, blend == BlendMode::Opaque);
    }
    add(BlendMode::Opaque, filtered, TextureFilter::Nearest, false, true);
    add(BlendMode::Opaque, nullptr, TextureFilter::Linear, true, true);
    add(BlendMode::Opaque, nullptr, TextureFilter::Linear, false, false);
    // This system keeps the material it starts with, while the second is given an unlit
    // transparent one, so that particles are drawn with both.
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
    // The trail is sampled on either side of the move. The step exceeds its minVertexDistance of
    // 0.1, so a second point is kept, and a sixtieth of a second is well within the 0.5 s life of
    // the first.
    engine.Tick(1.0f / 60.0f);
    trail.transform().SetPosition({1, 0, 0});
    engine.Tick(1.0f / 60.0f);
    (void)t;
}
