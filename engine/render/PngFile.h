#pragma once
// Writes 8-bit RGB or RGBA images as PNG through zlib, top row first. A 540 × 960 frame takes a few
// milliseconds at the fast setting used here, where stb_image_write's own deflate takes ~80 ms; the
// files are about a quarter larger.
#include <cstdint>
#include <string>

namespace PngFile {

// channels: 3 (RGB) or 4 (RGBA); pixels: width × height × channels bytes, rows packed.
// False with a message naming the file when it cannot be written.
bool Write(const std::string& path, int width, int height, int channels, const uint8_t* pixels,
           std::string& error);

}  // namespace PngFile
