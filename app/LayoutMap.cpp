/*
 * Rasterises the placed pieces of a level into an RGB buffer in memory and saves that as a PNG.
 * Write first grows a world box over the pieces, then derives from it the scale that fixes the
 * canvas size and the world-to-pixel mapping. Shapes become pixel rectangles that go through Fill,
 * which clips them to the image. Later drawing covers earlier, so sections come first, then dead
 * ends, then the markers.
 */
#include "app/LayoutMap.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "engine/physics/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "flow/FinishLine.h"
#include "levelgen/LevelGenerator.h"

namespace {

namespace LG = LevelGenerator::Scripts;
using Rgb = std::array<uint8_t, 3>;

class Canvas {
public:
    Canvas(const Bounds& world, float scale, int margin)
        : origin(world.Min()), far(world.Max()), scale(scale), margin(margin) {
        // Rounding up keeps the last partly covered pixel, and the margin counts on both sides:
        // 100 units at scale 6 with margin 12 give 624 pixels.
        width = static_cast<int>(std::ceil((far.x - origin.x) * scale)) + 2 * margin;
        height = static_cast<int>(std::ceil((far.z - origin.z) * scale)) + 2 * margin;
        pixels.assign(static_cast<size_t>(width) * height * 3, 0);
        Fill(0, 0, width, height, {236, 232, 246});
    }
    // World (x, z) to pixel column and row (+Z up).
    int Column(float x) const { return margin + static_cast<int>(std::lround((x - origin.x) * scale)); }
    int Row(float z) const { return margin + static_cast<int>(std::lround((far.z - z) * scale)); }

    // The rectangle is half-open: x1 and y1 are excluded. Clipping here lets the shapes reach past
    // the image, and an empty or reversed range draws nothing.
    void Fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) Put(x, y, c);
    }
    // Paints the whole rectangle in the edge colour, then all but a one-pixel rim in the fill, so
    // a box two pixels wide shows edge alone. The top row comes from the largest z because Row
    // flips the axis.
    void Box(const Bounds& b, Rgb fill, Rgb edge) {
        const int x0 = Column(b.Min().x), x1 = Column(b.Max().x), y0 = Row(b.Max().z), y1 = Row(b.Min().z);
        Fill(x0, y0, x1, y1, edge);
        Fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill);
    }
    void Outline(const Bounds& b, int width, Rgb c) {
        const int x0 = Column(b.Min().x), x1 = Column(b.Max().x), y0 = Row(b.Max().z), y1 = Row(b.Min().z);
        Fill(x0, y0, x1, y0 + width, c);
        Fill(x0, y1 - width, x1, y1, c);
        Fill(x0, y0, x0 + width, y1, c);
        Fill(x1 - width, y0, x1, y1, c);
    }
    void Cross(const Bounds& b, Rgb c) {
        const int x0 = Column(b.Min().x), x1 = Column(b.Max().x), y0 = Row(b.Max().z), y1 = Row(b.Min().z);
        // One step per pixel of the longer side leaves no gaps, and the minimum of 1 avoids a
        // division by zero. For 10 by 4 pixels, step 5 paints row y0 + 2 and row y1 - 2 in column
        // x0 + 5.
        const int steps = std::max(std::max(x1 - x0, y1 - y0), 1);
        for (int i = 0; i <= steps; ++i) {
            const int x = x0 + (x1 - x0) * i / steps;
            Fill(x, y0 + (y1 - y0) * i / steps, x + 1, y0 + (y1 - y0) * i / steps + 1, c);
            Fill(x, y1 - (y1 - y0) * i / steps, x + 1, y1 - (y1 - y0) * i / steps + 1, c);
        }
    }
    void Dot(const glm::vec3& p, int radius, Rgb c) {
        const int cx = Column(p.x), cy = Row(p.z);
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius)
                    Fill(cx + x, cy + y, cx + x + 1, cy + y + 1, c);
    }
    bool Save(const std::string& file) const {
        return stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3) != 0;
    }

private:
    // Does no bounds check: the caller must pass a pixel inside the image, as Fill does after
    // clipping.
    void Put(int x, int y, Rgb c) {
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }
    glm::vec3 origin, far;
    float scale;
    int margin, width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Depth colours, from the start outwards.
Rgb DepthColour(int order) {
    static constexpr Rgb kRamp[] = {{255, 236, 160}, {190, 230, 170}, {150, 214, 220}, {150, 176, 236},
                                    {186, 150, 232}, {228, 150, 206}, {240, 160, 150}, {220, 200, 140}};
    // Orders of 1 and below take the first colour, and the ramp repeats after eight: order 9 gives
    // index 8 % 8 = 0 again.
    return kRamp[static_cast<size_t>(std::max(order - 1, 0)) % std::size(kRamp)];
}

void DrawMarkers(const LG::LevelGenerator& gen, Canvas& canvas, int unit) {
    const GameObject& level = gen.Container().gameObject();
    // Each enemy group's detection zone, then its enemies.
    std::vector<EnemyGroup*> groups;
    level.GetComponentsInChildren(groups);
    for (const EnemyGroup* g : groups) {
        if (const Collider* zone = g->ownCollider.Get())
            canvas.Outline(zone->WorldBounds(), std::max(unit / 3, 1), {236, 140, 40});
    }
    std::vector<Opponent*> enemies;
    level.GetComponentsInChildren(enemies);
    for (const Opponent* o : enemies) canvas.Dot(o->transform().Position(), std::max(unit / 2, 2), {214, 40, 50});
    std::vector<FinishLine*> lines;
    level.GetComponentsInChildren(lines);
    for (const FinishLine* f : lines) {
        const glm::vec3 at = f->transform().Position();
        const glm::vec3 across = f->transform().Right() * 7.0f;
        for (int i = 0; i < 14; ++i) {
            // Dot centres lie one world unit apart, from 6.5 units left of the line's middle (i =
            // 0) to 6.5 units right of it (i = 13).
            const glm::vec3 p = at - across + across * (static_cast<float>(i) / 7.0f + 1.0f / 14.0f);
            canvas.Dot(p, std::max(unit / 2, 2), i % 2 ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
        }
    }
    canvas.Dot(gen.transform().Position(), std::max(unit, 3), {40, 170, 70});
}

}  // namespace

bool LayoutMap::Write(const LG::LevelGenerator& gen, const std::string& file, std::ostream& err) {
    // Starting from a small box around the generator keeps the start on the map and gives the
    // canvas a size even when no piece has a box.
    Bounds world{gen.transform().Position(), glm::vec3(1.0f)};
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) {
        if (p.hasBox) {
            world.Encapsulate(p.box.Min());
            world.Encapsulate(p.box.Max());
        }
    }
    const float extent = std::max(world.Size().x, world.Size().z);
    // Aims at 4000 pixels for the longer side: an extent of 2000 gives scale 2, while 500 would
    // give 8 and is held at 6. The inner minimum of 1 guards the division.
    const float scale = std::clamp(4000.0f / std::max(extent, 1.0f), 0.05f, 6.0f);
    const int unit = std::max(static_cast<int>(scale), 1);
    Canvas canvas(world, scale, 12);
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) {
        if (p.hasBox && !p.isDeadEnd)
            canvas.Box(p.box, DepthColour(p.order), {90, 80, 110});
    }
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) {
        if (p.hasBox && p.isDeadEnd) {
            // Caps are thin: drawn a unit larger all round, so that they show at any scale.
            const Bounds mark{p.box.center, p.box.extents + glm::vec3(1.0f)};
            // The extra unit is at most 6 pixels, so a cap at the rim of the level still fits in
            // the 12-pixel margin.
            canvas.Box(mark, {60, 52, 72}, {30, 26, 36});
            canvas.Cross(mark, {230, 70, 70});
        }
    }
    DrawMarkers(gen, canvas, unit);
    if (!canvas.Save(file)) {
        err << file << ": cannot write the map\n";
        return false;
    }
    return true;
}
