/*
 * Writes a minimal content folder to a temporary directory, plays it through the headless runner
 * and decodes the PNG that comes out. The picture is judged by two pixels of very different
 * colour, so a blank frame fails and so does one with red and blue swapped. The folder must be
 * complete before the run, and it is removed at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image.h>

#include "app/HeadlessRunner.h"

namespace fs = std::filesystem;

// A red box straight ahead of the camera fills the centre of the shot; the corner shows the sky.
TEST(ScreenshotTest, FrameIsRenderedOffscreenToPng) {
    const fs::path dir = fs::temp_directory_path() / ("boom-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content" / "materials");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the runner reads them.
    std::ofstream(dir / "content" / "scenes.json")
        << R"({"scenes": [{"buildIndex": 0, "name": "Game", "file": "shot.json"}]})";
    std::ofstream(dir / "content" / "materials" / "red.material.json")
        << R"({"baseColor": [1, 0, 0, 1], "lit": false})";
    std::ofstream(dir / "content" / "shot.json") << R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 1, 1]}]},
        {"name": "Box", "transform": {"position": [0, 0, 5]},
         "components": [{"type": "MeshRenderer", "mesh": "builtin:box", "material": "materials/red.material.json"}]}]})";
    HeadlessOptions o;
    o.frames = 3;
    o.dataDir = (dir / "data").string();
    o.screenshots = {{2, (dir / "shot.png").string()}};
    std::ostringstream out, err;
    ASSERT_EQ(HeadlessRunner::Run(o, dir / "content", out, err), 0) << err.str();

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load((dir / "shot.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr) << "no PNG written";
    // Rows are packed at four bytes per pixel because stbi_load was asked for 4 channels, whatever
    // the file holds; in a picture 100 wide, (2, 2) starts at byte (2 * 100 + 2) * 4 = 808.
    const auto at = [&](int x, int y) { return pixels + (static_cast<size_t>(y) * w + x) * 4; };
    const unsigned char* centre = at(w / 2, h / 2);
    const unsigned char* corner = at(2, 2);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[2], 60);
    EXPECT_GT(corner[2], 200);
    EXPECT_LT(corner[0], 60);
    stbi_image_free(pixels);
    fs::remove_all(dir);
}
