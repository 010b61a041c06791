// A frame of the real game scene (level 1, headless, nobody touching the joystick): what the whole
// game costs per frame without drawing, and whether a steady frame allocates.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#define BOOM_COUNT_ALLOCATIONS
#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "bench/AllocationCounter.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"

namespace {

// range(0): the stored level; range(1): 1 to draw each frame offscreen (540 × 960, Mesa llvmpipe).
void BM_GameSceneFrame(benchmark::State& state) {
    RegisterAllTypes();
    const bool draw = state.range(1) != 0;
    const auto dataDir =
        std::filesystem::temp_directory_path() / ("boomblade-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    ContentLibrary library(GameScenes::DefaultContentRoot());
    {
        Engine engine;
        AssemblyOptions assembly;
        assembly.dataDir = dataDir.string();
        if (draw) {
            ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
            std::string error;
            assembly.renderer = RenderSystem::Create(RenderOptions{}, error);
            if (!assembly.renderer) {
                state.SkipWithError(("no offscreen renderer: " + error).c_str());
                return;
            }
        }
        const GameSystems systems = AssembleGame(engine, std::move(assembly));
        systems.prefs.Set("LevelTemporary", static_cast<int>(state.range(0)));
        RenderSystem* renderer = systems.renderer;
        if (!GameScenes::Add(engine, library, "", std::cerr)) {
            state.SkipWithError("the game content does not load");
            return;
        }
        engine.LoadSceneImmediately(0);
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
