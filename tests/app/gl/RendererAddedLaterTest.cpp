// A renderer added after the first scene was loaded (as the runners do while it starts on its own
// thread) draws what one assembled with the systems draws: the same stored quality, the interface
// warmed up, the interface on top, pixel for pixel on the title screen's first frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DrawnGame.h"
#include "app/Registration.h"

namespace fs = std::filesystem;

namespace {

struct Drawn {
    RenderQuality quality = RenderQuality::High;
    std::vector<uint8_t> frame1, frame10;
};

Drawn Draw(ContentLibrary& library, const fs::path& data, int storedQuality, DrawnGame::Renderer added) {
    fs::remove_all(data);
    Drawn drawn;
    Engine engine;
    RenderSystem* renderer = DrawnGame::Load(engine, library, data, {{"HighQuality", storedQuality}}, {108, 192}, added);
    if (!renderer)
        return drawn;
    drawn.quality = renderer->Quality();
    glm::ivec2 size;
    std::string error;
    for (int frame = 1; frame <= 10; ++frame) {
        engine.Tick(1.0f / 60.0f);
        if (frame == 1) {
            EXPECT_TRUE(renderer->ReadPixels(drawn.frame1, size, error)) << error;
        }
    }
    EXPECT_TRUE(renderer->ReadPixels(drawn.frame10, size, error)) << error;
    engine.Quit();
    fs::remove_all(data);
    return drawn;
}

}  // namespace

TEST(RendererAddedLaterTest, DrawsWhatARendererAssembledAtOnceDraws) {
    RegisterAllTypes();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ContentLibrary library(GameScenes::DefaultContentRoot());
    const fs::path data = fs::temp_directory_path() / ("boom-added-later-" + std::to_string(::getpid()));
    for (const int stored : {0, 1}) {
        SCOPED_TRACE("stored quality " + std::to_string(stored));
        const Drawn atOnce = Draw(library, data, stored, DrawnGame::Renderer::AtOnce);
        const Drawn later = Draw(library, data, stored, DrawnGame::Renderer::AfterTheScene);
        EXPECT_EQ(later.quality, stored ? RenderQuality::High : RenderQuality::Low);
        EXPECT_EQ(later.quality, atOnce.quality);
        ASSERT_FALSE(atOnce.frame1.empty());
        EXPECT_TRUE(later.frame1 == atOnce.frame1);
        EXPECT_TRUE(later.frame10 == atOnce.frame10);
    }
}
