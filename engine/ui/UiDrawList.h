#pragma once
// The frame's user interface as triangles, built without GL (so tests can look at it) and drawn by
// UiRenderer. Batches keep drawing order; a new batch starts when the texture changes.
// Positions are screen pixels, origin top left.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Rect.h"

class Texture;

struct UiVertex {
    glm::vec2 position;  // screen pixels
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;     // pixels from the centre of the shape's full rectangle
    glm::vec2 halfSize;  // half the full rectangle, pixels
    float radius;        // corner radius, pixels
    float mode;          // 0: shape (colour × texture), 1: glyph (distance field in the red channel)
};

struct UiBatch {
    enum class Source : uint8_t { White, Texture, FontAtlas };
    Source source = Source::White;
    const Texture* texture = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    void Clear();
    // A shape whose outline is full (rounded by radius) and of which only shown is drawn.
    void AddRoundedRect(const Rect& full, const Rect& shown, glm::vec2 uvMin, glm::vec2 uvMax,
                        const glm::vec4& color, float radius, const Texture* texture = nullptr);
    void AddRect(const Rect& r, const glm::vec4& color) { AddRoundedRect(r, r, {0, 0}, {1, 1}, color, 0.0f); }
    // One glyph quad from the font atlas.
    void AddGlyph(const Rect& r, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    size_t QuadCount() const { return indices.size() / 6; }

private:
    void Quad(const UiVertex (&v)[4], UiBatch::Source source, const Texture* texture);
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
};
