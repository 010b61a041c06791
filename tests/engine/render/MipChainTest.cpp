// Mipmap levels made on the CPU: sizes follow floor(n / 2) down to 1, each texel the rounded mean of
// the texels it covers, and a side of 1 or an odd side reads nothing past the image.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

TEST(MipChainTest, LevelsAverageWhatTheyCoverAndKeepInsideTheImage) {
    struct Case {
        int w, h;
        int halfW, halfH;
    };
    for (const Case c : {Case{2, 2, 1, 1}, Case{5, 3, 2, 1}, Case{1, 4, 1, 2}, Case{7, 1, 3, 1}, Case{1, 1, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<uint8_t> pixels(static_cast<size_t>(c.w * c.h * 4));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < 4; ++k)
                    pixels[static_cast<size_t>((y * c.w + x) * 4 + k)] = static_cast<uint8_t>(x * 40 + y * 7 + k);
        std::vector<uint8_t> half;
        MipChain::Halve(pixels.data(), c.w, c.h, half);
        ASSERT_EQ(half.size(), static_cast<size_t>(c.halfW * c.halfH * 4));
        const auto in = [&](int x, int y, int k) {
            x = std::min(x, c.w - 1);
            y = std::min(y, c.h - 1);
            return static_cast<int>(pixels[static_cast<size_t>((y * c.w + x) * 4 + k)]);
        };
        for (int y = 0; y < c.halfH; ++y) {
            for (int x = 0; x < c.halfW; ++x) {
                for (int k = 0; k < 4; ++k) {
                    const int sum = in(2 * x, 2 * y, k) + in(2 * x + 1, 2 * y, k) + in(2 * x, 2 * y + 1, k) +
                                    in(2 * x + 1, 2 * y + 1, k);
                    EXPECT_EQ(half[static_cast<size_t>((y * c.halfW + x) * 4 + k)], (sum + 2) / 4);
                }
            }
        }
    }
}
