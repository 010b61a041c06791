// The tutorial as the game places it (stored level 0, headless): the one-frame cost of rebuilding its
// navigation mesh when a bridge has risen, and a steady frame with the frame-time readout switched
// on (its text changes every frame), with the allocations it makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#define BOOM_COUNT_ALLOCATIONS
#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "bench/AllocationCounter.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "flow/GameManager.h"
#include "flow/TutorialLevel.h"

namespace {

// The game scene with the tutorial placed and two seconds played; nullptr when the content fails.
std::unique_ptr<Engine> TutorialScene(benchmark::State& state, ContentLibrary& library,
                                      const std::filesystem::path& dataDir, bool showFrameTime) {
    RegisterAllTypes();
    auto engine = std::make_unique<Engine>();
    AssemblyOptions assembly;
    assembly.dataDir = dataDir.string();
    const GameSystems systems = AssembleGame(*engine, std::move(assembly));
    systems.prefs.Set("ShowFrameTime", showFrameTime ? 1 : 0);
    if (!GameScenes::Add(*engine, library, "", std::cerr)) {
        state.SkipWithError("the game content does not load");
        return nullptr;
    }
    engine->LoadSceneImmediately(0);
    for (int i = 0; i < 120; ++i)
        engine->Tick(1.0f / 60.0f);
    return engine;
}

std::filesystem::path DataDir() {
    return std::filesystem::temp_directory_path() / ("boomblade-bench-tutorial-" + std::to_string(::getpid()));
}

void BM_TutorialNavmeshRebuild(benchmark::State& state) {
    const auto dir = DataDir();
    {
        ContentLibrary library(GameScenes::DefaultContentRoot());
        const auto engine = TutorialScene(state, library, dir, false);
        const TutorialLevel* tutorial = engine ? GameManager::Instance->tutorialLevel.Get() : nullptr;
        NavMeshSurface* surface = tutorial ? tutorial->surface.Get() : nullptr;
        if (!surface) {
            state.SkipWithError("no tutorial navigation surface");
            return;
        }
        for (auto _ : state) {
            NavMeshCache::Global().Clear();  // a rebuild from scratch, as after a bridge rose
            benchmark::DoNotOptimize(surface->BuildNavMesh());
        }
        state.counters["polygons"] = surface->PolygonCount();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TutorialNavmeshRebuild)->Unit(benchmark::kMillisecond);

void BM_TutorialFrameWithFrameTime(benchmark::State& state) {
    const auto dir = DataDir();
    {
        ContentLibrary library(GameScenes::DefaultContentRoot());
        const auto engine = TutorialScene(state, library, dir, true);
        if (!engine)
            return;
        const size_t before = gAllocations.load();
        for (auto _ : state)
            engine->Tick(1.0f / 60.0f + 0.001f * static_cast<float>(state.iterations() % 7));
        state.counters["allocs/frame"] =
            static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TutorialFrameWithFrameTime)->Unit(benchmark::kMicrosecond);

}  // namespace
