// A frame of the real game scene (level 1, headless, nobody touching the joystick): what the whole
// game costs per frame without drawing, and whether a steady frame allocates.
#include <benchmark/benchmark.h>

#include <filesystem>

#define BOOM_COUNT_ALLOCATIONS
#include "app/Registration.h"
#include "bench/AllocationCounter.h"
#include "bench/GameSceneBench.h"

namespace {

// range(0): the stored level; range(1): 1 to draw each frame offscreen (540 × 960, Mesa llvmpipe).
void BM_GameSceneFrame(benchmark::State& state) {
    RegisterAllTypes();
    const bool draw = state.range(1) != 0;
    const auto dataDir = GameSceneBench::DataDir("frame");
    std::filesystem::remove_all(dataDir);
    ContentLibrary library(GameScenes::DefaultContentRoot());
    {
        Engine engine;
        AssemblyOptions assembly;
        assembly.dataDir = dataDir.string();
        if (draw && !(assembly.renderer = GameSceneBench::OffscreenRenderer(state)))
            return;
        RenderSystem* renderer = nullptr;
        if (!GameSceneBench::Load(state, engine, library, std::move(assembly), static_cast<int>(state.range(0)), &renderer))
            return;
        for (int i = 0; i < 120; ++i)
            engine.Tick(1.0f / 60.0f);  // opened saber, settled bodies, lists built
        const size_t before = gAllocations.load();
        for (auto _ : state)
            engine.Tick(1.0f / 60.0f);
        state.counters["allocs/frame"] =
            static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
        if (renderer) {
            state.counters["drawCalls"] = renderer->Stats().drawCalls;
            state.counters["triangles"] = renderer->Stats().triangles;
            renderer->WaitForGpu();
        }
        state.SetLabel("stored level " + std::to_string(state.range(0)) + (draw ? ", drawn" : ", headless"));
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_GameSceneFrame)->Args({1, 0})->Args({3, 0})->Args({3, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
