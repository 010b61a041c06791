/*
 * Loads a TrueType file into memory, measures and wraps UTF-8 text with its metrics, and bakes
 * glyphs as distance fields into one shared atlas. Metrics are held in font units and scaled to
 * the asked size on each call. Layout and LineWidth both decode through DecodeUtf8 and add Advance
 * and Kerning, so wrapping and measuring agree. GetGlyph is separate from measuring: it changes
 * the glyph cache and the atlas, while the measuring methods are const.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

struct Font::Impl {
    stbtt_fontinfo info{};
};

namespace {
constexpr int kPadding = 5;  // distance-field reach around each glyph, pixels
}

// Defined here because destroying the unique_ptr to Impl needs the complete type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the font file";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    // stb_truetype keeps a pointer into these bytes rather than a copy, so data must stay
    // unchanged for as long as impl is used.
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->impl = std::make_unique<Impl>();
    const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
    if (font->data.size() < 12 || offset < 0 ||
        !stbtt_InitFont(&font->impl->info, font->data.data(), offset)) {
        error = path + ": not a TrueType font";
        return nullptr;
    }
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&font->impl->info, &a, &d, &g);
    font->ascent = float(a);
    font->descent = float(d);
    font->lineGap = float(g);
    // The scale for an em of one pixel is 1 / unitsPerEm, so its inverse recovers the units, for
    // instance 2048.
    font->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&font->impl->info, 1.0f);
    // Caches the ASCII advances so that common text needs no glyph lookup in the font tables.
    for (int c = 0; c < 128; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&font->impl->info, c, &adv, &lsb);
        font->asciiAdvance[c] = float(adv);
    }
    font->atlas.assign(size_t(kAtlasSize) * kAtlasSize, 0);
    return font;
}

Font* Font::Default() {
    static std::unique_ptr<Font> font;
    static bool tried = false;
    if (!tried) {
        // Set before loading, so a failed load is not repeated and its error is logged once.
        tried = true;
        std::string error;
        font = Load(kDefaultPath, error);
        if (!font)
            Log::Error("UI font: " + error + " (install fonts-dejavu-core)");
    }
    return font.get();
}

// Needs i < s.size() on entry and moves i past at least one byte, so loops over text always end.
// The bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 = 0xE9.
uint32_t Font::DecodeUtf8(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call starts decoding at it and a valid
        // character after a cut sequence survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

float Font::Advance(uint32_t cp, float size) const {
    float adv = 0.0f;
    if (cp < 128) {
        adv = asciiAdvance[cp];
    } else {
        int a = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl->info, int(cp), &a, &lsb);
        adv = float(a);
    }
    // Converts font units to the asked size: 1024 units at size 32 with 2048 units per em give 16.
    return adv * size / unitsPerEm;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    return float(stbtt_GetCodepointKernAdvance(&impl->info, int(left), int(right))) * size / unitsPerEm;
}

float Font::LineWidth(std::string_view line, float size) const {
    float w = 0.0f;
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
        const uint32_t cp = DecodeUtf8(line, i);
        // A prev of 0 marks the start of the line, where there is no left neighbour to kern with.
        if (prev)
            w += Kerning(prev, cp, size);
        w += Advance(cp, size);
        prev = cp;
    }
    return w;
}

void Font::Layout(std::string_view text, float size, float maxWidth, std::vector<Line>& lines) const {
    lines.clear();
    // Steps back over trailing spaces and measures what remains, so the spaces affect neither the
    // line's end nor its width.
    auto trimmedWidth = [&](size_t begin, size_t end) {
        while (end > begin && text[end - 1] == ' ')
            --end;
        return std::pair<size_t, float>(end, LineWidth(text.substr(begin, end - begin), size));
    };
    auto push = [&](size_t begin, size_t end) {
        const auto [e, w] = trimmedWidth(begin, end);
        lines.push_back({uint32_t(begin), uint32_t(e), w});
    };
    // lastSpace is the byte index of the latest space on the current line, or npos when it has
    // none and a break must fall between letters.
    size_t lineStart = 0, lastSpace = std::string_view::npos;
    float width = 0.0f;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const uint32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') {
            push(lineStart, at);
            lineStart = i;
            lastSpace = std::string_view::npos;
            width = 0.0f;
            prev = 0;
            continue;
        }
        const float adv = Advance(cp, size) + (prev ? Kerning(prev, cp, size) : 0.0f);
        // A space never starts a break, so it may overhang the limit and be trimmed later.
        // Requiring at > lineStart keeps at least one character on each line, even when that
        // character alone is wider than maxWidth.
        if (maxWidth > 0.0f && cp != ' ' && width + adv > maxWidth && at > lineStart) {
            size_t breakAt = at, next = at;
            // With every advance 10, no kerning and maxWidth 50, "ab cdef" overflows at e: the
            // line "ab" is pushed, lineStart becomes 3, and the carried "cde" restarts width at
            // 30.
            if (lastSpace != std::string_view::npos) {
                breakAt = lastSpace;
                next = lastSpace + 1;
            }
            push(lineStart, breakAt);
            lineStart = next;
            while (lineStart < at && text[lineStart] == ' ')
                ++lineStart;
            lastSpace = std::string_view::npos;
            width = LineWidth(text.substr(lineStart, i - lineStart), size);  // the carried word and cp
            prev = cp;
            continue;
        }
        if (cp == ' ')
            lastSpace = at;
        width += adv;
        prev = cp;
    }
    // Runs even for empty text, which therefore yields one empty line and measures one line high.
    push(lineStart, text.size());
}

glm::vec2 Font::Measure(std::string_view text, float size, float maxWidth, float lineSpacing) const {
    std::vector<Line> lines;
    Layout(text, size, maxWidth, lines);
    float w = 0.0f;
    for (const Line& l : lines)
        w = std::max(w, l.width);
    return {w, float(lines.size()) * LineHeight(size) * lineSpacing};
}

// The returned reference survives later insertions, since unordered_map does not move its elements
// when it rehashes.
const Font::Glyph& Font::GetGlyph(uint32_t cp) {
    if (const auto it = glyphs.find(cp); it != glyphs.end())
        return it->second;
    Glyph g;
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl->info, kBaseSize);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline gets value 180 and each pixel outwards takes off 180 / 5 = 36, so the field
    // reaches 0 exactly at the padding's edge.
    unsigned char* sdf = stbtt_GetCodepointSDF(&impl->info, scale, int(cp), kPadding, 180,
                                               180.0f / float(kPadding), &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        // Glyphs fill a shelf from left to right; when one does not fit, a new shelf opens below
        // the tallest glyph of the last. The extra 1 keeps a free pixel between neighbours.
        if (shelfX + w + 1 > kAtlasSize) {
            shelfX = 1;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (shelfY + h + 1 > kAtlasSize) {
            if (!atlasFullReported)
                Log::Warning("UI font: glyph atlas full; further glyphs are not drawn");
            // The glyph keeps its zero size and is still cached below, so this codepoint is not
            // baked again.
            atlasFullReported = true;
        } else {
            for (int y = 0; y < h; ++y) {
                std::copy_n(sdf + size_t(y) * w, w, atlas.begin() + size_t(shelfY + y) * kAtlasSize + shelfX);
            }
            g.uvMin = glm::vec2(float(shelfX), float(shelfY)) / float(kAtlasSize);
            g.uvMax = glm::vec2(float(shelfX + w), float(shelfY + h)) / float(kAtlasSize);
            g.offset = glm::vec2(float(xoff), float(yoff));
            g.size = glm::vec2(float(w), float(h));
            shelfX += w + 1;
            shelfHeight = std::max(shelfHeight, h);
            // Changes only when atlas pixels do, so a holder of a copy can compare versions to see
            // whether it is stale.
            ++atlasVersion;
        }
    }
    if (sdf)
        stbtt_FreeSDF(sdf, nullptr);
    return glyphs.emplace(cp, g).first->second;
}
