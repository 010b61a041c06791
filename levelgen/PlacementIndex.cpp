/*
 * Stores each registered box once in entries and files its position under every ground cell the
 * box covers, or in oversized when it covers too many. A query visits the cells under the
 * candidate and the oversized list, then settles each find with the full box test, height
 * included. The first insertion fixes the cell size, on which all later keys depend.
 */
#include "levelgen/PlacementIndex.h"

#include <algorithm>
#include <cmath>

namespace LevelGenerator::Scripts::Helpers {

void PlacementIndex::Clear() {
    cellSize = 0.0f;
    entries.clear();
    held.clear();
    cells.clear();
    oversized.clear();
}

// Packs x into the upper and z into the lower 32 bits. The cast to uint32_t keeps a negative z
// from filling the upper half with ones.
uint64_t PlacementIndex::Key(int64_t x, int64_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

bool PlacementIndex::CellsOf(const ::Bounds& box, CellRange& range) const {
    const glm::vec3 lo = box.Min(), hi = box.Max();
    for (float v : {lo.x, lo.z, hi.x, hi.z}) {
        // The limit of 1e9 keeps cell numbers within 32 bits for Key and the cell count below
        // within int64_t.
        if (!std::isfinite(v) || std::abs(v / cellSize) > 1e9f)
            return false;
    }
    // With cell size 10, a box from x = -3 to 12 covers cells -1 to 1.
    range = {static_cast<int64_t>(std::floor(lo.x / cellSize)), static_cast<int64_t>(std::floor(lo.z / cellSize)),
             static_cast<int64_t>(std::floor(hi.x / cellSize)), static_cast<int64_t>(std::floor(hi.z / cellSize))};
    return (range.x1 - range.x0 + 1) * (range.z1 - range.z0 + 1) <= kMaxCellsPerBox;
}

void PlacementIndex::Insert(const Collider* collider, const ::Bounds& box) {
    if (!held.insert(collider).second)
        return;
    if (cellSize <= 0.0f) {
        const float extent = std::max(box.Size().x, box.Size().z);
        cellSize = std::isfinite(extent) && extent >= 1.0f ? extent : 1.0f;
    }
    const auto index = static_cast<uint32_t>(entries.size());
    entries.push_back({collider, box});
    CellRange r{};
    if (!CellsOf(box, r)) {
        oversized.push_back(index);
        return;
    }
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t z = r.z0; z <= r.z1; ++z) cells[Key(x, z)].push_back(index);
}

bool PlacementIndex::Hits(size_t entry, const ::Bounds& box,
                          const std::unordered_set<const Collider*>& ignored) const {
    const Entry& e = entries[entry];
    return e.box.Intersects(box) && !ignored.contains(e.collider);
}

bool PlacementIndex::Overlaps(const ::Bounds& box, const std::unordered_set<const Collider*>& ignored) const {
    for (uint32_t i : oversized) {
        if (Hits(i, box, ignored))
            return true;
    }
    // Also guards the division in CellsOf: cellSize is 0 until the first insertion.
    if (entries.empty())
        return false;
    CellRange r{};
    if (!CellsOf(box, r)) {
        // A huge or broken candidate box: test every held box.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (Hits(i, box, ignored))
                return true;
        }
        return false;
    }
    for (int64_t x = r.x0; x <= r.x1; ++x) {
        for (int64_t z = r.z0; z <= r.z1; ++z) {
            const auto it = cells.find(Key(x, z));
            if (it == cells.end())
                continue;
            for (uint32_t i : it->second) {
                if (Hits(i, box, ignored))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace LevelGenerator::Scripts::Helpers
