// The settings panel's quality switch reaches the renderer: stored off, the game starts at low quality
// (half the shadow map); switched on, the renderer is at high quality from the next frame, and the
// choice is stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "flow/GameSettings.h"

namespace fs = std::filesystem;

TEST(QualitySettingTest, StoredChoiceSetsTheRendererAndTheSwitchChangesIt) {
    RegisterAllTypes();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ContentLibrary library(GameScenes::DefaultContentRoot());
    const fs::path data = fs::temp_directory_path() / ("boom-quality-" + std::to_string(::getpid()));
    struct Case {
        int stored;  // -1: nothing stored
        RenderQuality atStart, afterSwitch;
    };
    for (const Case c : {Case{-1, RenderQuality::High, RenderQuality::Low}, Case{0, RenderQuality::Low, RenderQuality::High}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        fs::remove_all(data);
        {
            Engine engine;
            AssemblyOptions assembly;
            assembly.dataDir = data.string();
            assembly.sendReports = false;
            std::string error;
            RenderOptions options;
            options.mode = RenderOptions::Mode::Offscreen;
            options.width = 108;
            options.height = 192;
            assembly.renderer = RenderSystem::Create(options, error);
            ASSERT_NE(assembly.renderer, nullptr) << error;
            const GameSystems systems = AssembleGame(engine, std::move(assembly));
            if (c.stored >= 0)
                systems.prefs.Set("HighQuality", c.stored);
            std::ostringstream errors;
            ASSERT_TRUE(GameScenes::Add(engine, library, "", errors)) << errors.str();
            engine.LoadSceneImmediately(0);
            engine.Tick(1.0f / 60.0f);
            RenderSystem& renderer = *systems.renderer;
            EXPECT_EQ(renderer.Quality(), c.atStart);
            EXPECT_EQ(renderer.ShadowMapSize(), c.atStart == RenderQuality::High ? 2048 : 1024);

            ASSERT_NE(GameSettings::Instance.Get(), nullptr);
            GameSettings::Instance->ToggleQuality();
            engine.Tick(1.0f / 60.0f);
            EXPECT_EQ(renderer.Quality(), c.afterSwitch);
            EXPECT_EQ(renderer.ShadowMapSize(), c.afterSwitch == RenderQuality::High ? 2048 : 1024);
            EXPECT_EQ(PlayerPrefs::GetInt("HighQuality", -1), c.afterSwitch == RenderQuality::High ? 1 : 0);
            engine.Quit();
        }
        fs::remove_all(data);
    }
}
