#pragma once
// A TrueType font read with stb_truetype: metrics and text measuring (pure, no GL), and a glyph
// atlas of signed distance fields made on demand, one atlas for every size (glyphs are baked at
// kBaseSize pixels and scaled). Sizes are em sizes in any unit (canvas units or pixels); every
// measurement comes back in the same unit. Text is UTF-8; undecodable bytes become U+FFFD.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

class Font {
public:
    static constexpr float kBaseSize = 48.0f;  // glyph bake size, pixels per em
    static constexpr int kAtlasSize = 1024;
    static constexpr float kEdgeValue = 180.0f / 255.0f;  // distance-field value on the outline
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // nullptr and a message naming the file when it cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
    // DejaVu Sans Bold (fonts-dejavu-core), loaded once; nullptr (with one logged error) if missing.
    static Font* Default();
    ~Font();

    float Ascent(float size) const { return ascent * size / unitsPerEm; }
    float Descent(float size) const { return descent * size / unitsPerEm; }  // negative
    float LineHeight(float size) const { return (ascent - descent + lineGap) * size / unitsPerEm; }
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;

    struct Line {
        uint32_t begin = 0, end = 0;  // byte range of the text
        float width = 0.0f;
    };
    // Breaks text into lines at '\n' and, when maxWidth > 0, at spaces so that each line fits
    // (a word longer than a line is broken between letters). Trailing spaces do not count.
    void Layout(std::string_view text, float size, float maxWidth, std::vector<Line>& lines) const;
    float LineWidth(std::string_view line, float size) const;
    // Width of the widest line and height of all lines (lineSpacing × line height each).
    glm::vec2 Measure(std::string_view text, float size, float maxWidth = 0.0f,
                      float lineSpacing = 1.0f) const;

    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::vec2 offset{0.0f};  // top-left corner from the pen on the baseline, at kBaseSize (y down)
        glm::vec2 size{0.0f};    // at kBaseSize; zero for blanks
    };
    // The glyph of a codepoint, baked into the atlas on first use.
    const Glyph& GetGlyph(uint32_t codepoint);
    const std::vector<uint8_t>& AtlasPixels() const { return atlas; }  // kAtlasSize², one byte each
    uint32_t AtlasVersion() const { return atlasVersion; }

    static uint32_t DecodeUtf8(std::string_view text, size_t& index);

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::vector<unsigned char> data;
    float unitsPerEm = 2048.0f;
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;
    float asciiAdvance[128] = {};
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::vector<uint8_t> atlas;
    uint32_t atlasVersion = 0;
    int shelfX = 1, shelfY = 1, shelfHeight = 0;
    bool atlasFullReported = false;
};
