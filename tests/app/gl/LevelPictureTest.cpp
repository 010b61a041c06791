// Every stored level's opening frame drawn with the renderer's savings and without them (the
// reference drawn by the same code from the same state): the pictures must agree but for a few
// pixels' rounding. With BOOM_RENDER_OUT set, both frames of each level are written there as PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <stb/stb_image_write.h>

#include "DrawnGame.h"
#include "app/Registration.h"

namespace fs = std::filesystem;

namespace {

struct Difference {
    int pixels = 0;   // whose largest channel difference is above the tolerance
    int largest = 0;  // channel difference
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    Difference d;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])));
        d.largest = std::max(d.largest, most);
        d.pixels += most > tolerance ? 1 : 0;
    }
    return d;
}

void Write(const char* dir, const std::string& name, const std::vector<uint8_t>& rgba, glm::ivec2 size) {
    if (dir)
        stbi_write_png((fs::path(dir) / name).c_str(), size.x, size.y, 4, rgba.data(), size.x * 4);
}

struct Frames {
    std::vector<uint8_t> reference, saved;
    glm::ivec2 size{0};
    int everyCaster = 0;  // shadow casters drawn by the reference
};

// The game at a stored level, half a second in; the same moment drawn both ways.
void DrawBothWays(ContentLibrary& library, const fs::path& data, int level, Frames& f) {
    Engine engine;
    RenderSystem* drawn = DrawnGame::Load(engine, library, data, {{"LevelTemporary", level}});
    ASSERT_NE(drawn, nullptr);
    engine.renderingEnabled = false;
    for (int i = 0; i < 30; ++i)
        engine.Tick(1.0f / 60.0f);

    RenderSystem& renderer = *drawn;
    std::string error;
    renderer.SetReferenceDrawing(true);
    renderer.Render();
    ASSERT_TRUE(renderer.ReadPixels(f.reference, f.size, error)) << error;
    f.everyCaster = renderer.Stats().shadowCasters;
    renderer.SetReferenceDrawing(false);
    renderer.Render();
    ASSERT_TRUE(renderer.ReadPixels(f.saved, f.size, error)) << error;
    engine.Quit();
}

// Stored level 0 is the tutorial; past the campaign come the endless levels.
constexpr int kLastStoredLevel = 32;

TEST(LevelPictureTest, EveryLevelLooksTheSameWithTheRenderersSavings) {
    RegisterAllTypes();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* out = std::getenv("BOOM_RENDER_OUT");
    ContentLibrary library(GameScenes::DefaultContentRoot());
    const fs::path data = fs::temp_directory_path() / ("boom-picture-" + std::to_string(::getpid()));
    for (int level = 0; level <= kLastStoredLevel; ++level) {
        SCOPED_TRACE("stored level " + std::to_string(level));
        fs::remove_all(data);
        Frames f;
        DrawBothWays(library, data, level, f);
        ASSERT_FALSE(f.saved.empty());
        Write(out, "level" + std::to_string(level) + "-reference.png", f.reference, f.size);
        Write(out, "level" + std::to_string(level) + ".png", f.saved, f.size);
        const Difference d = Compare(f.reference, f.saved, 24);
        EXPECT_LE(d.pixels, f.size.x * f.size.y / 2000)
            << "pixels differ by more than 24 of 255 (largest " << d.largest << ")";
        EXPECT_GT(f.everyCaster, 0) << "the level has shadows to compare";
    }
    fs::remove_all(data);
}

}  // namespace
