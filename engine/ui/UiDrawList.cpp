/*
 * Turns shapes and glyphs into quads of four vertices and six indices, grouped into batches that
 * share a source and a texture. Both Add methods end in Quad, which keeps the three arrays in
 * step.
 */
#include "engine/ui/UiDrawList.h"

void UiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

void UiDrawList::Quad(const UiVertex (&v)[4], UiBatch::Source source, const Texture* texture) {
    // Only the last batch may grow, or quads would change their order: textures A, B, A make three
    // batches.
    if (batches.empty() || batches.back().source != source || batches.back().texture != texture) {
        batches.push_back({source, texture, uint32_t(indices.size()), 0});
    }
    const auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), std::begin(v), std::end(v));
    // Two triangles sharing the diagonal 0–2; the second quad, with base 4, gets 4 5 6 and 4 6 7.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
    batches.back().indexCount += 6;
}

void UiDrawList::AddRoundedRect(const Rect& full, const Rect& shown, glm::vec2 uvMin, glm::vec2 uvMax,
                                const glm::vec4& color, float radius, const Texture* texture) {
    const glm::vec2 c = full.Center();
    const glm::vec2 half = full.Size() * 0.5f;
    const glm::vec2 p0 = shown.Min(), p1 = shown.Max();
    // local is measured from the centre of full, not of shown, so a partly shown shape keeps the
    // corners of the whole.
    auto vert = [&](glm::vec2 p, glm::vec2 uv) { return UiVertex{p, uv, color, p - c, half, radius, 0.0f}; };
    const UiVertex v[4] = {vert(p0, uvMin), vert({p1.x, p0.y}, {uvMax.x, uvMin.y}), vert(p1, uvMax),
                           vert({p0.x, p1.y}, {uvMin.x, uvMax.y})};
    Quad(v, texture ? UiBatch::Source::Texture : UiBatch::Source::White, texture);
}

void UiDrawList::AddGlyph(const Rect& r, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color) {
    const glm::vec2 p0 = r.Min(), p1 = r.Max();
    const glm::vec2 half = r.Size() * 0.5f;
    auto vert = [&](glm::vec2 p, glm::vec2 uv) {
        return UiVertex{p, uv, color, glm::vec2(0.0f), half, 0.0f, 1.0f};
    };
    const UiVertex v[4] = {vert(p0, uvMin), vert({p1.x, p0.y}, {uvMax.x, uvMin.y}), vert(p1, uvMax),
                           vert({p0.x, p1.y}, {uvMin.x, uvMax.y})};
    Quad(v, UiBatch::Source::FontAtlas, nullptr);
}
