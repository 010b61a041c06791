#pragma once
// The real game set up for a benchmark: a data folder of the run's own, an offscreen renderer when
// the frames are drawn, the game assembled with a stored level and the game scene loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"

namespace GameSceneBench {

// A temporary folder for this run's stored preferences (remove it when done).
inline std::filesystem::path DataDir(const std::string& what) {
    return std::filesystem::temp_directory_path() / ("boomblade-bench-" + what + "-" + std::to_string(::getpid()));
}

// A 540 × 960 offscreen renderer (Mesa llvmpipe here), or null with the benchmark's error set.
inline std::unique_ptr<RenderSystem> OffscreenRenderer(benchmark::State& state,
                                                       RenderQuality quality = RenderQuality::High) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    RenderOptions options;
    options.quality = quality;
    auto renderer = RenderSystem::Create(options, error);
    if (!renderer)
        state.SkipWithError(("no offscreen renderer: " + error).c_str());
    return renderer;
}

// Assembles the game on the engine, stores the level and loads the game scene; false with the
// benchmark's error set when the content does not load. The renderer, if any, is handed back.
inline bool Load(benchmark::State& state, Engine& engine, ContentLibrary& library, AssemblyOptions assembly, int level,
                 RenderSystem** renderer = nullptr) {
    const GameSystems systems = AssembleGame(engine, std::move(assembly));
    systems.prefs.Set("LevelTemporary", level);
    if (renderer)
        *renderer = systems.renderer;
    if (!GameScenes::Add(engine, library, "", std::cerr)) {
        state.SkipWithError("the game content does not load");
        return false;
    }
    engine.LoadSceneImmediately(0);
    return true;
}

}  // namespace GameSceneBench
