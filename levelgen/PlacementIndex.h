#pragma once
// The placement test's index: a uniform grid over the ground plane (x, z) holding the world boxes of
// the registered footprint colliders, so that a candidate is tested against the boxes near it
// rather than against all of them. It answers exactly as the literal scan does, because it makes the
// same inclusive box test on every box that could overlap: touching boxes share the cell that holds
// their common coordinate (cells are found with floor, which keeps order).
//
// The boxes are taken when a collider is registered; the footprint of a placed piece does not move
// during a build. The cell size is the larger ground extent of the first box (pieces are of one
// scale); a box spanning more than kMaxCellsPerBox cells, or with a coordinate that is not finite,
// goes to a list that every query scans.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Bounds.h"

class Collider;

namespace LevelGenerator::Scripts::Helpers {

class PlacementIndex {
public:
    static constexpr int64_t kMaxCellsPerBox = 4096;

    // Adds collider with its world box; a collider already held is not added again.
    void Insert(const Collider* collider, const ::Bounds& box);
    // True when a held box other than those of `ignored` overlaps box (touching counts).
    bool Overlaps(const ::Bounds& box, const std::unordered_set<const Collider*>& ignored) const;
    void Clear();
    size_t Size() const { return entries.size(); }

private:
    struct Entry {
        const Collider* collider;
        ::Bounds box;
    };
    struct CellRange {
        int64_t x0, z0, x1, z1;
    };
    bool CellsOf(const ::Bounds& box, CellRange& range) const;
    static uint64_t Key(int64_t x, int64_t z);
    bool Hits(size_t entry, const ::Bounds& box, const std::unordered_set<const Collider*>& ignored) const;

    float cellSize = 0.0f;
    std::vector<Entry> entries;
    std::unordered_set<const Collider*> held;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
    std::vector<uint32_t> oversized;
};

}  // namespace LevelGenerator::Scripts::Helpers
