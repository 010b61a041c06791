#pragma once
// The real game with an offscreen renderer, for tests that look at what it draws: assembled on a
// data folder of the test's own, with stored preferences set before the game scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"

namespace DrawnGame {

enum class Renderer { AtOnce, AfterTheScene };  // assembled with the systems, or added after the scene loaded

// Returns the renderer (null with the test failed); `engine` outlives it.
inline RenderSystem* Load(Engine& engine, ContentLibrary& library, const std::filesystem::path& data,
                          const std::vector<std::pair<std::string, int>>& prefs, glm::ivec2 size = {540, 960},
                          Renderer added = Renderer::AtOnce) {
    AssemblyOptions assembly;
    assembly.dataDir = data.string();
    assembly.sendReports = false;
    std::string error;
    RenderOptions options;
    options.mode = RenderOptions::Mode::Offscreen;
    options.width = size.x;
    options.height = size.y;
    std::unique_ptr<RenderSystem> renderer = RenderSystem::Create(options, error);
    EXPECT_NE(renderer, nullptr) << error;
    if (!renderer)
        return nullptr;
    if (added == Renderer::AtOnce)
        assembly.renderer = std::move(renderer);
    GameSystems systems = AssembleGame(engine, std::move(assembly));
    for (const auto& [key, value] : prefs)
        systems.prefs.Set(key, value);
    std::ostringstream errors;
    EXPECT_TRUE(GameScenes::Add(engine, library, "", errors)) << errors.str();
    engine.LoadSceneImmediately(0);
    if (renderer)
        AddRendererLater(engine, systems, std::move(renderer));
    return systems.renderer;
}

}  // namespace DrawnGame
