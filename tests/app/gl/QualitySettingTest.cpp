// The settings panel's quality switch reaches the renderer: stored off, the game starts at low quality
// (half the shadow map); switched on, the renderer is at high quality from the next frame, and the
// choice is stored.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "DrawnGame.h"
#include "app/Registration.h"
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
            std::vector<std::pair<std::string, int>> stored;
            if (c.stored >= 0)
                stored.emplace_back("HighQuality", c.stored);
            RenderSystem* drawn = DrawnGame::Load(engine, library, data, stored, {108, 192});
            ASSERT_NE(drawn, nullptr);
            engine.Tick(1.0f / 60.0f);
            RenderSystem& renderer = *drawn;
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
