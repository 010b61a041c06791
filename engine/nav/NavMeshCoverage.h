#pragma once
// Whether the navigation mesh comes near a point on the ground, asked of many points: the answer of
//     NavMesh::SamplePosition(point, hit, maxDistance) && distance of hit and point across the ground <= reach
// (over the current engine's enabled surfaces, as they are at the time of asking), found mostly
// without the mesh's own search, which costs about half a microsecond a point. The polygons are
// binned by kBlock-unit squares of the ground once. The mesh's nearest point is straight above or
// below a point over a polygon (preferred within the climb height), else on the outline of the
// polygon nearest to it; so a point with every outline beyond reach is answered no, a point over a
// polygon within climb height of it, or beside one whose outline and heights lie within reach, yes,
// and only the rest (a thin band round the reach, points over steeper ground) asks the mesh. A
// surface enabled, disabled or rebuilt since the binning makes the next question bin again.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

class NavMeshSurface;

class NavMeshCoverage {
public:
    static constexpr float kBlock = 4.0f;
    // The largest reach answered from the bins; a larger one always asks the mesh.
    static constexpr float kMostReach = 1.0f;

    bool Covers(const glm::vec3& point, float maxDistance, float reach);
    // How many questions were passed on to the mesh (for tests and measurements).
    int AskedTheMesh() const { return askedTheMesh; }

private:
    struct Polygon {
        glm::vec2 min, max;     // ground box, x and z
        float low, high;        // height range of its surface detail
        float climb;            // its surface's climb height
        int vertexCount;
        float vertices[6 * 3];  // x, y, z
    };
    bool Stale() const;
    void Bin();
    bool Inside(const Polygon& polygon, const glm::vec3& point) const;
    // Distance across the ground from a point to the polygon's outline.
    float OutlineDistance(const Polygon& polygon, const glm::vec2& point) const;

    std::vector<const NavMeshSurface*> surfaces;
    std::vector<uint64_t> versions;
    bool binned = false;
    std::vector<Polygon> polygons;
    glm::vec2 origin{0.0f};
    int columns = 0, rows = 0;
    std::vector<uint32_t> blockStart;  // polygons of block b: indices[blockStart[b] … blockStart[b + 1])
    std::vector<uint32_t> indices;
    int askedTheMesh = 0;
};
