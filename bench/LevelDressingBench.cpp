// The real levels drawn with their static blocks merged and with the mergers switched off, in one
// run: draw calls, drawn mesh renderers, colliders in the physics world and the frame time (game
// scene, 540 × 960 offscreen, Mesa llvmpipe, nobody touching the joystick).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/Registration.h"
#include "bench/GameSceneBench.h"
#include "engine/physics/Collider.h"
#include "levelgen/MeshMerger.h"

namespace {

// Every level and section template gets its mergers switched on or off before the scene loads.
void SwitchMergers(ContentLibrary& library, bool on) {
    std::vector<ContentError> errors;
    for (const char* path : {"levels/Level1.prefab.json", "levels/Level4.prefab.json", "levels/Boss2.prefab.json",
                             "sections/Corridor.prefab.json", "sections/Room.prefab.json",
                             "sections/Arena.prefab.json", "sections/ArenaLong.prefab.json",
                             "sections/ArenaTimed.prefab.json", "sections/Start.prefab.json",
                             "sections/TurnLeft.prefab.json", "sections/TurnRight.prefab.json",
                             "sections/Junction.prefab.json", "sections/Cross.prefab.json",
                             "sections/Finish.prefab.json", "sections/WallCap.prefab.json",
                             "sections/CrateCap.prefab.json"}) {
        GameObject* root = library.LoadTemplate(path, errors);
        if (!root)
            continue;
        std::vector<MeshMerger*> mergers;
        root->GetComponentsInChildren(mergers, true);
        for (MeshMerger* m : mergers)
            m->SetEnabled(on);
    }
}

int CollidersInWorld(Engine& engine) {
    int n = 0;
    for (GameObject* root : engine.ActiveScene()->RootObjects()) {
        std::vector<Collider*> colliders;
        root->GetComponentsInChildren(colliders);
        for (Collider* c : colliders)
            n += c->IsInWorld() ? 1 : 0;
    }
    return n;
}

// range(0): the stored level (1: Level1, 8: Level4, 12: Boss2, 5: Generated1); range(1): 1 merged.
void BM_LevelDrawn(benchmark::State& state) {
    RegisterAllTypes();
    const auto dataDir = GameSceneBench::DataDir("dressing");
    std::filesystem::remove_all(dataDir);
    ContentLibrary library(GameScenes::DefaultContentRoot());
    SwitchMergers(library, state.range(1) != 0);
    {
        Engine engine;
        AssemblyOptions assembly;
        assembly.dataDir = dataDir.string();
        if (!(assembly.renderer = GameSceneBench::OffscreenRenderer(state)))
            return;
        RenderSystem* renderer = nullptr;
        if (!GameSceneBench::Load(state, engine, library, std::move(assembly), static_cast<int>(state.range(0)), &renderer))
            return;
        for (int i = 0; i < 60; ++i)
            engine.Tick(1.0f / 60.0f);
        for (auto _ : state) {
            engine.Tick(1.0f / 60.0f);
            renderer->WaitForGpu();
        }
        const RenderStats s = renderer->Stats();
        state.counters["drawCalls"] = s.drawCalls;
        state.counters["meshInstances"] = s.meshInstances;
        state.counters["colliders"] = CollidersInWorld(engine);
        state.SetLabel("stored level " + std::to_string(state.range(0)) + (state.range(1) ? ", merged" : ", separate"));
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_LevelDrawn)
    ->ArgsProduct({{1, 8, 12, 5}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
