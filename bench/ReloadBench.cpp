// A level reload as a retry does it: the game scene loaded again with the stored level placed (its
// navigation mesh built, or taken from the cache when the level's geometry is the same as before).
// Arg: the stored level; the second argument 1 empties the navigation cache before every reload.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Registration.h"
#include "bench/GameSceneBench.h"
#include "engine/nav/NavMeshCache.h"

namespace {

void BM_LevelReload(benchmark::State& state) {
    const auto dir = GameSceneBench::DataDir("reload");
    {
        RegisterAllTypes();
        ContentLibrary library(GameScenes::DefaultContentRoot());
        Engine engine;
        AssemblyOptions assembly;
        assembly.dataDir = dir.string();
        if (!GameSceneBench::Load(state, engine, library, std::move(assembly), static_cast<int>(state.range(0))))
            return;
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
