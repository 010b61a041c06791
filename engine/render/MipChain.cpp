/*
 * Shrinks an RGBA8 image by averaging blocks of four texels, channel by channel.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

void MipChain::Halve(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& half) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    half.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4 + c]);
    };
    for (int y = 0; y < h; ++y) {
        // Clamping matters for a side of 1: both samples then read the same row or column instead
        // of running past the image.
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            for (int c = 0; c < 4; ++c) {
                // Adding 2 before dividing rounds to nearest: values 0, 0, 1, 1 sum to 2 and give
                // 1, where plain division would darken to 0.
                const unsigned sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                half[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
}
