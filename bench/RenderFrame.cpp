// One drawn frame of a crowded level on this machine's renderer (offscreen: Mesa llvmpipe here):
// 500 enemies of five parts each (body, head, two eyes, a hat), three life colours, on a ground
// with shadows, and 50 looping particle systems. Counters: draw calls (shadow pass included),
// shadow draw calls, mesh instances drawn, renderers culled, live particles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

// Makes a new material on each call, so parts share a colour only by sharing the returned pointer.
std::shared_ptr<Material> Colour(const glm::vec4& c) {
    auto m = std::make_shared<Material>();
    m->baseColor = c;
    return m;
}

// One set of three meshes and five materials serves every enemy built from the same Crowd: 500
// enemies make 2,500 renderers but no further meshes or materials. A second Crowd brings its own
// set.
struct Crowd {
    std::shared_ptr<Mesh> capsule = Mesh::CreatePrimitive(PrimitiveType::Capsule);
    std::shared_ptr<Mesh> sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    std::shared_ptr<Mesh> cone = Mesh::CreatePrimitive(PrimitiveType::Cone);
    std::shared_ptr<Material> lives[3] = {Colour({0.95f, 0.4f, 0.35f, 1}), Colour({0.4f, 0.6f, 0.95f, 1}),
                                          Colour({0.6f, 0.85f, 0.4f, 1})};
    std::shared_ptr<Material> eye = Colour({0.1f, 0.1f, 0.12f, 1});
    std::shared_ptr<Material> hat = Colour({0.98f, 0.85f, 0.3f, 1});
    std::vector<Transform*> enemies;

    // Position and scale are local to the parent, so turning or moving an enemy's root carries its
    // five parts along.
    void Part(Engine& e, Transform& parent, const std::shared_ptr<Mesh>& mesh,
              const std::shared_ptr<Material>& m, glm::vec3 pos, glm::vec3 scale) {
        GameObject& go = e.CreateObject("Part", &parent);
        go.transform().SetLocalPosition(pos);
        go.transform().SetLocalScale(scale);
        auto* r = go.AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = m;
    }

    // Lays the enemies out in rows of 25, 1.6 apart. x runs from -19 to 19.4 (24 * 1.6 - 19); 500
    // enemies fill 20 rows, with z from -4 to 26.4 (19 * 1.6 - 4).
    void Build(Engine& e, int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& root = e.CreateObject("Enemy");
            root.transform().SetPosition(
                {static_cast<float>(i % 25) * 1.6f - 19.0f, 0.0f, static_cast<float>(i / 25) * 1.6f - 4.0f});
            Transform& t = root.transform();
            // Body and head take the same life colour, which cycles with the index: enemies 0, 3,
            // 6 share the first one.
            Part(e, t, capsule, lives[i % 3], {0, 0.6f, 0}, {0.7f, 0.6f, 0.7f});
            Part(e, t, sphere, lives[i % 3], {0, 1.45f, 0}, glm::vec3(0.55f));
            // The eyes sit on the -z side of the head, the side the benchmark's camera stands on
            // while the roots are unturned.
            Part(e, t, sphere, eye, {-0.12f, 1.5f, -0.24f}, glm::vec3(0.1f));
            Part(e, t, sphere, eye, {0.12f, 1.5f, -0.24f}, glm::vec3(0.1f));
            Part(e, t, cone, hat, {0, 1.85f, 0}, glm::vec3(0.35f));
            enemies.push_back(&t);
        }
    }
};

void BM_RenderCrowdFrame(benchmark::State& state) {
    Engine engine;
    RenderOptions o;
    o.mode = RenderOptions::Mode::Offscreen;
    std::string error;
    // Creation can fail on a machine without a usable renderer; the benchmark is then reported as
    // skipped with the reason instead of timing an undrawn frame.
    auto created = RenderSystem::Create(o, error);
    if (!created) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Ownership moves to the engine here, so later code uses this reference and not the emptied
    // pointer.
    RenderSystem& rs = engine.AddSystem(std::move(created));
    engine.renderingEnabled = true;
    engine.CreateEmptyScene("Bench");

    GameObject& camera = engine.CreateObject("Camera");
    camera.transform().SetPosition({0, 22, -26});
    camera.transform().LookAt(glm::vec3(0, 0, 8));
    camera.AddComponent<Camera>()->fieldOfView = 60;
    GameObject& sun = engine.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>()->shadowDistance = 60;
    GameObject& ground = engine.CreateObject("Ground");
    ground.transform().SetLocalScale({8, 1, 8});
    auto* g = ground.AddComponent<MeshRenderer>();
    g->mesh = Mesh::CreatePrimitive(PrimitiveType::Plane);
    g->material = Colour({0.55f, 0.8f, 0.45f, 1});

    Crowd crowd;
    crowd.Build(engine, static_cast<int>(state.range(0)));
    // range(1) more enemies far to the side, out of view, whose shadows cannot reach it.
    Crowd aside;
    aside.Build(engine, static_cast<int>(state.range(1)));
    // Build gives both crowds the same columns, so the shift puts this one at x from -64 to -25.6,
    // clear of the first crowd's left edge at -19.
    for (Transform* t : aside.enemies)
        t->SetPosition(t->Position() + glm::vec3(-45.0f, 0.0f, 0.0f));
    auto fxMaterial = std::make_shared<Material>();
    fxMaterial->blend = BlendMode::Additive;
    fxMaterial->lit = false;
    fxMaterial->mainTexture = Texture::SoftDot(32);
    for (int i = 0; i < 50; ++i) {
        GameObject& fx = engine.CreateObject("Effect");
        fx.transform().SetPosition(
            {static_cast<float>(i % 10) * 4.0f - 18.0f, 1.0f, static_cast<float>(i / 10) * 8.0f});
        auto* ps = fx.AddComponent<ParticleSystem>();
        ps->settings.looping = true;
        // With lifetimes averaging 1 s, 20 particles a second settle at about 20 alive per system,
        // or about 1,000 over the 50 systems.
        ps->settings.rateOverTime = 20;
        ps->settings.startLifetime = {0.8f, 1.2f};
        ps->material = fxMaterial;
        ps->Play();
    }
    for (int i = 0; i < 60; ++i)
        engine.Tick(1.0f / 60.0f);  // particles reach steady state

    float angle = 0;
    for (auto _ : state) {
        // Turns each enemy of the main crowd 2 degrees per iteration, so their transforms change
        // every frame; those set aside stay still.
        angle += 2.0f;
        for (Transform* t : crowd.enemies)
            t->SetEulerAngles({0, angle, 0});
        engine.Tick(1.0f / 60.0f);
        // Waiting inside the timed loop makes an iteration include the drawing itself, not just
        // the handing over of commands.
        rs.WaitForGpu();
    }
    // Read once after the loop: the counters are not averaged over the iterations.
    const RenderStats s = rs.Stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
    state.counters["meshInstances"] = s.meshInstances;
    state.counters["culled"] = s.culled;
    state.counters["particles"] = s.particles;
    state.SetLabel(rs.ContextDescription());
}
// The second run differs only by the 1,000 enemies out of view, so the gap between the two is
// their cost. Real time is used because waiting for the renderer need not show up as CPU time of
// this thread.
BENCHMARK(BM_RenderCrowdFrame)->Args({500, 0})->Args({500, 1000})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame without drawing (headless): the cost the simulation side of the renderer adds
// (particle updates, trail sampling) when no screenshot is due.
void BM_CrowdFrameHeadless(benchmark::State& state) {
    // No RenderSystem is added and renderingEnabled is not set, which is what separates this run
    // from the drawn one.
    Engine engine;
    engine.CreateEmptyScene("Bench");
    Crowd crowd;
    crowd.Build(engine, 500);
    for (int i = 0; i < 50; ++i) {
        auto* ps = engine.CreateObject("Effect").AddComponent<ParticleSystem>();
        ps->settings.looping = true;
        ps->settings.rateOverTime = 20;
        ps->Play();
    }
    for (auto _ : state)
        engine.Tick(1.0f / 60.0f);
}
BENCHMARK(BM_CrowdFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
