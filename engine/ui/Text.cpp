/*
 * Breaks text into lines that suit a rectangle and emits one quad per visible glyph. Draw calls
 * ComputeLayout only when something the layout depends on has changed, then EmitLines places the
 * kept lines, first for the outline and then for the text itself. DrawString takes the same last
 * step with a layout of its own, already in pixels. Layout works in canvas units; EmitLines
 * converts them to screen pixels as it writes each quad.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSpace.h"

void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("alignment", alignment);
    v.Field("overflow", overflow);
    v.Field("lineSpacing", lineSpacing);
    v.Field("minFontSize", minFontSize);
    v.Field("outlineColor", outlineColor);
    v.Field("outlineWidth", outlineWidth);
}

void Text::ComputeLayout(glm::vec2 box, Layout& out) const {
    out.lines.clear();
    out.size = glm::vec2(0.0f);
    out.fontSize = fontSize;
    const Font* font = Font::Default();
    if (!font)
        return;
    // A wrap width of 0 means no wrapping, so a box without width is raised to a tiny positive one
    // and still wraps.
    const float wrapWidth = overflow == TextOverflow::Overflow ? 0.0f : std::max(box.x, 1e-3f);
    auto layoutAt = [&](float size) {
        // Sets what fits() reads, so each trial size must be laid out before fits() is asked about
        // it.
        font->Layout(text, size, wrapWidth, out.lines);
        out.fontSize = size;
        out.lineHeight = font->LineHeight(size) * lineSpacing;
    };
    // A word broken between letters ("100" over "0") does not fit: shrinking keeps words whole.
    auto fits = [&] {
        // The small tolerance keeps rounding errors from rejecting text that fills the box
        // exactly.
        if (float(out.lines.size()) * out.lineHeight > box.y + 1e-3f)
            return false;
        for (size_t k = 0; k < out.lines.size(); ++k) {
            if (out.lines[k].width > box.x + 1e-3f)
                return false;
            // A break at a space or '\n' leaves that character between the two lines; when the
            // next line begins where this one ends, a word was cut.
            if (overflow == TextOverflow::Shrink && k + 1 < out.lines.size() &&
                out.lines[k + 1].begin == out.lines[k].end)
                return false;
        }
        return true;
    };
    layoutAt(fontSize);
    if (overflow == TextOverflow::Shrink && !fits()) {
        // Largest size that fits, to a tenth of a unit.
        float lo = std::min(minFontSize, fontSize), hi = fontSize;
        // Bisection: hi is a size known not to fit, lo the best candidate so far. From 10 to 36
        // the gap of 26 drops below 0.1 after nine halvings; the limit of 16 bounds the work for
        // huge sizes.
        for (int i = 0; i < 16 && hi - lo > 0.1f; ++i) {
            const float mid = 0.5f * (lo + hi);
            layoutAt(mid);
            (fits() ? lo : hi) = mid;
        }
        // The last trial may have been one that did not fit, so the lines are made again at lo. If
        // even minFontSize is too large, it is used anyway and the text runs out of the box.
        layoutAt(lo);
    }
    if (overflow == TextOverflow::Truncate) {
        // Counts whole lines only: a box 100 high with lines of 40 gives 2.5, so two are kept.
        const auto keep = size_t(std::max(0.0f, (box.y + 1e-3f) / out.lineHeight));
        if (out.lines.size() > keep)
            out.lines.resize(keep);
    }
    for (const Font::Line& l : out.lines)
        out.size.x = std::max(out.size.x, l.width);
    out.size.y = float(out.lines.size()) * out.lineHeight;
}

glm::vec2 Text::PreferredSize() const {
    const Font* font = Font::Default();
    return font ? font->Measure(text, fontSize, 0.0f, lineSpacing) : glm::vec2(0.0f);
}

namespace {
// Lays glyphs of already broken lines into list; origin/scale map layout units to screen pixels.
void EmitLines(std::string_view text, const Text::Layout& layout, const Rect& box, TextAnchor alignment,
               const glm::vec4& color, glm::vec2 pixelsPerUnit, glm::vec2 origin, UiDrawList& list) {
    Font* font = Font::Default();
    if (!font || color.a <= 0.0f)
        return;
    const float ax = AnchorX(alignment), ay = AnchorY(alignment);
    const float top = box.y + (box.height - layout.size.y) * ay;
    const float glyphScale = layout.fontSize / Font::kBaseSize;
    const float ascent = font->Ascent(layout.fontSize);
    const float extra = layout.lineHeight - font->LineHeight(layout.fontSize);  // line spacing above
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const Font::Line& line = layout.lines[li];
        float pen = box.x + (box.width - line.width) * ax;
        // Half of the extra spacing goes above the line and half below. With a natural height of
        // 40 and lineSpacing 1.5, extra is 20 and the baseline moves down by 10.
        const float baseline = top + float(li) * layout.lineHeight + extra * 0.5f + ascent;
        uint32_t prev = 0;
        const std::string_view s = text.substr(line.begin, line.end - line.begin);
        // The loop has no increment of its own: DecodeUtf8 moves i past the character it reads.
        for (size_t i = 0; i < s.size();) {
            const uint32_t cp = Font::DecodeUtf8(s, i);
            if (prev)
                pen += font->Kerning(prev, cp, layout.fontSize);
            const Font::Glyph& g = font->GetGlyph(cp);
            // A glyph without width adds no quad, but its advance below still moves the pen.
            if (g.size.x > 0.0f) {
                const glm::vec2 p0 = glm::vec2(pen, baseline) + g.offset * glyphScale;
                const glm::vec2 p1 = p0 + g.size * glyphScale;
                const glm::vec2 s0 = origin + p0 * pixelsPerUnit, s1 = origin + p1 * pixelsPerUnit;
                list.AddGlyph(Rect(s0.x, s0.y, s1.x - s0.x, s1.y - s0.y), g.uvMin, g.uvMax, color);
            }
            pen += font->Advance(cp, layout.fontSize);
            prev = cp;
        }
    }
}
}  // namespace

void Text::Draw(const UiSpace& space, UiDrawList& list) const {
    if (text.empty())
        return;
    const glm::vec2 box = space.rect.Size();
    // These are the inputs ComputeLayout reads from the element. Alignment and colours are left
    // out because EmitLines applies them on each draw. A new field that affects line breaking must
    // be compared here and stored below, or the old lines stay on screen.
    if (text != laidOutText || box != laidOutBox || fontSize != laidOutFontSize ||
        lineSpacing != laidOutLineSpacing || minFontSize != laidOutMinFontSize ||
        overflow != laidOutOverflow) {
        ComputeLayout(box, scratch);
        laidOutText = text;
        laidOutBox = box;
        laidOutFontSize = fontSize;
        laidOutLineSpacing = lineSpacing;
        laidOutMinFontSize = minFontSize;
        laidOutOverflow = overflow;
    }
    const glm::vec2 pixelsPerUnit = space.scale * space.pixelsPerUnit;
    const glm::vec2 origin = space.offset * space.pixelsPerUnit;
    if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
        // Eight copies around the glyphs, under them: an outline of about outlineWidth, fading
        // with the text.
        const glm::vec4 outline(glm::vec3(outlineColor), outlineColor.a * color.a);
        // The diagonal copies are scaled by about 1/√2 to lie as far out as the straight ones: a
        // width of 3 gives 2.12 on each axis, again a distance of 3.
        const float d = outlineWidth, k = outlineWidth * 0.7071f;
        const glm::vec2 around[] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
        for (const glm::vec2 o : around)
            EmitLines(text, scratch, space.rect, alignment, outline, pixelsPerUnit, origin + o * pixelsPerUnit, list);
    }
    EmitLines(text, scratch, space.rect, alignment, color, pixelsPerUnit, origin, list);
}

void Text::DrawString(std::string_view text, const Rect& screenRect, float pixelSize, TextAnchor alignment,
                      const glm::vec4& color, UiDrawList& list) {
    const Font* font = Font::Default();
    if (!font || text.empty())
        return;
    // Kept between calls so that the line vector can reuse its memory; each call sets every field
    // again.
    thread_local Layout layout;
    font->Layout(text, pixelSize, 0.0f, layout.lines);
    layout.fontSize = pixelSize;
    layout.lineHeight = font->LineHeight(pixelSize);
    layout.size = glm::vec2(0.0f);
    for (const Font::Line& l : layout.lines)
        layout.size.x = std::max(layout.size.x, l.width);
    layout.size.y = float(layout.lines.size()) * layout.lineHeight;
    // Sizes are pixels already, hence a scale of 1 and no offset.
    EmitLines(text, layout, screenRect, alignment, color, glm::vec2(1.0f), glm::vec2(0.0f), list);
}
