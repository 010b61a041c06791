#pragma once
// The next smaller mipmap level of an RGBA8 image, made on the CPU: each texel the average of the
// 2 × 2 texels it covers (a side of 1 stays 1; an odd side drops its last row or column, as the
// level sizes floor(n / 2) do). The renderer uploads levels made this way instead of calling
// glGenerateMipmap: a software driver makes mipmaps by drawing each level with a program it first
// compiles, 30–100 ms for each of the first textures of a run; this takes ~2 ms for 800 × 800.
#include <cstdint>
#include <vector>

namespace MipChain {

// From width × height pixels to max(1, width / 2) × max(1, height / 2) in `half` (resized).
void Halve(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& half);

}  // namespace MipChain
