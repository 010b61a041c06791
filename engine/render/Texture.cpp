/*
 * Holds the CPU side of an image as one RGBA byte array, which the factories fill and the renderer
 * copies to the GPU. LoadFile decodes a file into it, while the built-in looks are painted through
 * SetPixel. Each texture takes an id when constructed and reports it through Freed when destroyed,
 * so that the GPU copy can be released too.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>

namespace {
// Only counts up, so a new texture cannot be taken for a destroyed one that had the same id.
uint64_t gNextTextureId = 1;
uint8_t ToByte(float v) {
    // Clamped first, since 1.2 would scale to 306 and not fit a byte; 0.5 gives 127.5 and rounds
    // to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// The array is sized from the members, already raised to at least 1, so width and height must stay
// declared before pixels. The fill of 255 makes a new image opaque white.
Texture::Texture(int w, int h)
    : width(std::max(w, 1)),
      height(std::max(h, 1)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255),
      id(gNextTextureId++) {}

Texture::~Texture() {
    Freed().Freed(id);
}

FreedIds& Texture::Freed() {
    static FreedIds freed;
    return freed;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    // Reads outside the image give the nearest edge pixel, whereas SetPixel drops such writes.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

void Texture::SetPixel(int x, int y, const glm::vec4& c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = ToByte(c.r);
    pixels[i + 1] = ToByte(c.g);
    pixels[i + 2] = ToByte(c.b);
    pixels[i + 3] = ToByte(c.a);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& filePath, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes the buffer w × h × 4 bytes whatever the file holds, as the copy
    // below expects.
    stbi_uc* data = stbi_load(filePath.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = filePath + ": cannot read the image (" + (reason ? reason : "unknown reason") + ")";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, tex->pixels.begin());
    stbi_image_free(data);
    tex->path = filePath;
    return tex;
}

std::shared_ptr<Texture> Texture::Solid(const glm::vec4& colour) {
    auto tex = std::make_shared<Texture>(1, 1);
    tex->SetPixel(0, 0, colour);
    tex->path = "builtin:solid";
    return tex;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
    size = std::max(size, 1);
    cells = std::clamp(cells, 1, size);
    auto tex = std::make_shared<Texture>(size, size);
    // Size 8 with 2 cells gives squares of 4 pixels: x = 3 is in column 0, x = 4 in column 1.
    const int cell = std::max(size / cells, 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            tex->SetPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    }
    tex->filter = TextureFilter::Nearest;
    tex->path = "builtin:checker";
    return tex;
}

std::shared_ptr<Texture> Texture::SoftDot(int size) {
    size = std::max(size, 2);
    auto tex = std::make_shared<Texture>(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distances run from pixel centres, in units of the radius. At size 4, pixel (1, 1) is
            // 0.35 from the centre, which leaves 0.65 and smooths to an alpha of about 0.71; the
            // corner is 1.06 away and clamps to 0.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = std::clamp(1.0f - d, 0.0f, 1.0f);
            tex->SetPixel(x, y, {1, 1, 1, alpha * alpha * (3.0f - 2.0f * alpha)});
        }
    }
    tex->repeat = false;
    tex->path = "builtin:softdot";
    return tex;
}
