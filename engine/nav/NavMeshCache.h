#pragma once
// Finished navigation data by what it was built from. A level placed again
// (a retry, the next pass through the levels) brings the same geometry with the same settings, and
// building it again with Recast takes most of a reload; the cache hands back a copy of the packed
// Detour data instead. The key is the geometry itself, compared in full, so a surface whose
// geometry changed in any way (a bridge that rose, another layout) is built anew. The few most
// recent entries are kept.
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class NavMeshCache {
public:
    struct Key {
        std::array<float, 8> settings{};  // cell sizes, agent size, climb, slope
        std::vector<float> vertices;
        std::vector<int> triangles;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        std::vector<unsigned char> navData;  // dtCreateNavMeshData's output, empty for a mesh without polygons
        int polygons = 0;
    };

    static NavMeshCache& Global();
    // The entry built from key, or nullptr; a found entry becomes the most recent.
    const Entry* Find(const Key& key);
    void Store(Entry entry);
    // Meshes built from scratch so far (cache misses), for tests and benchmarks.
    uint64_t Builds() const { return builds; }
    void CountBuild() { ++builds; }
    void Clear() { entries.clear(); }

    static constexpr size_t kCapacity = 8;

private:
    std::list<Entry> entries;  // most recent first
    uint64_t builds = 0;
};
