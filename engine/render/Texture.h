#pragma once
// An RGBA8 image used by materials (main texture) and particles. Loaded from PNG through stb_image,
// or made in code (a checker, a plain colour, a soft round dot for particles).
//
// Rows are stored top row first, as in the file. Textures repeat by default (tiling above 1 wraps).
// After changing pixels in place call MarkChanged() so the GPU copy is refreshed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/render/FreedIds.h"

enum class TextureFilter { Nearest, Linear };

class Texture final : public Asset {
public:
    Texture(int width, int height);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    std::vector<uint8_t>& Pixels() { return pixels; }  // width × height × 4 bytes
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& colour);

    TextureFilter filter = TextureFilter::Linear;
    bool repeat = true;  // false: clamp to the edge

    void MarkChanged() { ++version; }
    uint64_t Id() const { return id; }
    uint32_t Version() const { return version; }

    // Reads a PNG (or any format stb_image knows). nullptr and a message naming the file on failure.
    static std::shared_ptr<Texture> LoadFile(const std::string& filePath, std::string& error);
    static std::shared_ptr<Texture> Solid(const glm::vec4& colour);
    // size × size pixels with cells × cells squares, nearest filtering.
    static std::shared_ptr<Texture> Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b);
    // White with an alpha that falls off from the centre: the default particle look.
    static std::shared_ptr<Texture> SoftDot(int size);

    static FreedIds& Freed();  // see Mesh::Freed

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;
    uint64_t id;
    uint32_t version = 0;
};
