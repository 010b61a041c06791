// Screenshots and maps are written through zlib: what is written must read back exactly (through
// the same reader the textures use), for both layouts and rows of any width.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>

#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;

TEST(PngFileTest, ImagesReadBackExactly) {
    const fs::path dir = fs::temp_directory_path() / ("boom-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        int width, height, channels;
        bool noisy;  // random bytes (incompressible) or flat colour with a gradient
    };
    // The 7 pixel RGB rows are 21 bytes long, so a writer that assumes rows padded to four bytes
    // would fail there.
    for (const Case c : {Case{1, 1, 4, true}, Case{7, 5, 3, true}, Case{540, 96, 4, false}, Case{33, 17, 4, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels));
        // Seeding from the size gives the same bytes on each run, so a failure can be repeated.
        std::mt19937 random(static_cast<unsigned>(c.width * 31 + c.height));
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width * c.height * c.channels));
        // i / 4 is the pixel and / 540 its row, so row y is filled with 40 + y, up to 135 in the
        // last of the 96 rows. The constants fit the one flat case, which is 540 wide with four
        // channels.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = c.noisy ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(40 + (i / 4 / 540) % 200);
        const fs::path file = dir / "image.png";
        std::string error;
        ASSERT_TRUE(PngFile::Write(file.string(), c.width, c.height, c.channels, pixels.data(), error)) << error;
        const auto back = Texture::LoadFile(file.string(), error);
        ASSERT_NE(back, nullptr) << error;
        ASSERT_EQ(back->Width(), c.width);
        ASSERT_EQ(back->Height(), c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // The source is packed with the case's own channel count while the texture holds
                // four per pixel, so the two offsets differ for RGB.
                const size_t in = static_cast<size_t>((y * c.width + x) * c.channels);
                const size_t out = static_cast<size_t>((y * c.width + x) * 4);
                for (int k = 0; k < 4; ++k) {
                    // An RGB image must come back fully opaque. Testing k first also keeps the
                    // read inside the source, where the last RGB pixel has no fourth byte.
                    const uint8_t expected = k < c.channels ? pixels[in + k] : 255;
                    ASSERT_EQ(back->Pixels()[out + k], expected) << "pixel " << x << "," << y << " channel " << k;
                }
            }
        }
    }
    fs::remove_all(dir);
}

TEST(PngFileTest, UnwritablePathOrShapeIsAnErrorNamingTheFile) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    std::string error;
    EXPECT_FALSE(PngFile::Write("/nonexistent-folder/shot.png", 1, 1, 4, pixel, error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
    // A width of zero, then two channels. The pixel array is long enough for either call and the
    // folder is an ordinary one, so it is the shape that must be refused.
    EXPECT_FALSE(PngFile::Write("/tmp/boom-png-bad.png", 0, 1, 4, pixel, error));
    EXPECT_FALSE(PngFile::Write("/tmp/boom-png-bad.png", 1, 1, 2, pixel, error));
    EXPECT_NE(error.find("boom-png-bad.png"), std::string::npos) << error;
}
