// A level reload as a retry does it: the game scene loaded again with the stored level placed (its
// navigation mesh built, or taken from the cache when the level's geometry is the same as before).
// Arg: the stored level; the second argument 1 empties the navigation cache before every reload.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"

namespace {

void BM_LevelReload(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("boomblade-bench-reload-" + std::to_string(::getpid()));
    {
        RegisterAllTypes();
        ContentLibrary library(GameScenes::DefaultContentRoot());
        Engine engine;
        AssemblyOptions assembly;
        assembly.dataDir = dir.string();
        const GameSystems systems = AssembleGame(engine, std::move(assembly));
        systems.prefs.Set("LevelTemporary", static_cast<int>(state.range(0)));
        if (!GameScenes::Add(engine, library, "", std::cerr)) {
            state.SkipWithError("the game content does not load");
            return;
        }
        engine.LoadSceneImmediately(0);
        const bool cold = state.range(1) != 0;
        for (auto _ : state) {
            if (cold)
                NavMeshCache::Global().Clear();
            engine.LoadSceneImmediately(0);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelReload)->Args({1, 0})->Args({1, 1})->Args({3, 0})->Args({3, 1})->Unit(benchmark::kMillisecond);

}  // namespace
