#include "engine/nav/NavMeshCoverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourCommon.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshHit.h"

namespace {

// Kept between a polygon's box and the reach, so that rounding never answers no for a point the
// mesh's own search would find.
constexpr float kSlack = 1e-3f;
// Kept inside the climb height, for the heights the mesh interpolates between its detail vertices.
constexpr float kHeightSlack = 0.01f;

}  // namespace

bool NavMeshCoverage::Stale() const {
    const std::vector<NavMeshSurface*>& now = NavMesh::Surfaces();
    if (!binned || now.size() != surfaces.size())
        return true;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != surfaces[i] || now[i]->Version() != versions[i])
            return true;
    }
    return false;
}

void NavMeshCoverage::Bin() {
    binned = true;
    surfaces.assign(NavMesh::Surfaces().begin(), NavMesh::Surfaces().end());
    versions.clear();
    polygons.clear();
    for (const NavMeshSurface* s : surfaces) {
        versions.push_back(s->Version());
        const NavMeshSurface::Data* data = s->GetData();
        if (!data || !data->mesh)
            continue;
        const dtNavMesh& mesh = *data->mesh;
        for (int t = 0; t < mesh.getMaxTiles(); ++t) {
            const dtMeshTile* tile = mesh.getTile(t);
            if (!tile || !tile->header)
                continue;
            for (int i = 0; i < tile->header->polyCount; ++i) {
                const dtPoly& poly = tile->polys[i];
                // The default filter's rule (its passFilter is not exported by the library).
                if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION ||
                    !(poly.flags & data->filter.getIncludeFlags()) || (poly.flags & data->filter.getExcludeFlags()))
                    continue;
                Polygon p{};
                p.climb = tile->header->walkableClimb;
                p.vertexCount = std::min<int>(poly.vertCount, 6);
                p.min = glm::vec2(std::numeric_limits<float>::max());
                p.max = glm::vec2(-std::numeric_limits<float>::max());
                p.low = std::numeric_limits<float>::max();
                p.high = -std::numeric_limits<float>::max();
                const auto take = [&p](const float* v) {
                    p.min = glm::min(p.min, glm::vec2(v[0], v[2]));
                    p.max = glm::max(p.max, glm::vec2(v[0], v[2]));
                    p.low = std::min(p.low, v[1]);
                    p.high = std::max(p.high, v[1]);
                };
                for (int j = 0; j < p.vertexCount; ++j) {
                    const float* v = &tile->verts[poly.verts[j] * 3];
                    std::copy(v, v + 3, &p.vertices[j * 3]);
                    take(v);
                }
                if (tile->detailMeshes) {
                    const dtPolyDetail& detail = tile->detailMeshes[i];
                    for (unsigned j = 0; j < detail.vertCount; ++j) take(&tile->detailVerts[(detail.vertBase + j) * 3]);
                }
                polygons.push_back(p);
            }
        }
    }
    // Each polygon goes into every block within kMostReach of its box.
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    for (const Polygon& p : polygons) {
        low = glm::min(low, p.min);
        high = glm::max(high, p.max);
    }
    const float margin = kMostReach + kSlack;
    origin = low - glm::vec2(margin);
    columns = polygons.empty() ? 0 : static_cast<int>(std::floor((high.x + margin - origin.x) / kBlock)) + 1;
    rows = polygons.empty() ? 0 : static_cast<int>(std::floor((high.y + margin - origin.y) / kBlock)) + 1;
    blockStart.assign(static_cast<size_t>(columns) * rows + 1, 0);
    const auto blocksOf = [&](const Polygon& p, auto&& fn) {
        const glm::ivec2 a(glm::floor((p.min - glm::vec2(margin) - origin) / kBlock));
        const glm::ivec2 b(glm::floor((p.max + glm::vec2(margin) - origin) / kBlock));
        for (int z = std::max(a.y, 0); z <= std::min(b.y, rows - 1); ++z)
            for (int x = std::max(a.x, 0); x <= std::min(b.x, columns - 1); ++x) fn(static_cast<size_t>(z) * columns + x);
    };
    for (const Polygon& p : polygons) blocksOf(p, [&](size_t block) { ++blockStart[block + 1]; });
    for (size_t b = 1; b < blockStart.size(); ++b) blockStart[b] += blockStart[b - 1];
    indices.assign(blockStart.back(), 0);
    std::vector<uint32_t> filled(blockStart.begin(), blockStart.end() - 1);
    for (uint32_t i = 0; i < polygons.size(); ++i) blocksOf(polygons[i], [&](size_t block) { indices[filled[block]++] = i; });
}

bool NavMeshCoverage::Inside(const Polygon& polygon, const glm::vec3& point) const {
    // The mesh's own test, on the same vertices, so that a point on an edge counts as it does there.
    return dtPointInPolygon(&point.x, polygon.vertices, polygon.vertexCount);
}

float NavMeshCoverage::OutlineDistance(const Polygon& polygon, const glm::vec2& point) const {
    float best = std::numeric_limits<float>::max();
    for (int i = 0, j = polygon.vertexCount - 1; i < polygon.vertexCount; j = i++) {
        const glm::vec2 a(polygon.vertices[j * 3], polygon.vertices[j * 3 + 2]);
        const glm::vec2 b(polygon.vertices[i * 3], polygon.vertices[i * 3 + 2]);
        const glm::vec2 ab = b - a;
        const float length2 = glm::dot(ab, ab);
        const float t = length2 > 0.0f ? std::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(point, a + ab * t));
    }
    return best;
}

bool NavMeshCoverage::Covers(const glm::vec3& point, float maxDistance, float reach) {
    if (Stale())
        Bin();
    const glm::vec2 ground(point.x, point.z);
    const auto askTheMesh = [&] {
        ++askedTheMesh;
        NavMeshHit hit;
        return NavMesh::SamplePosition(point, hit, maxDistance) &&
               glm::distance(glm::vec2(hit.position.x, hit.position.z), ground) <= reach;
    };
    if (!(reach >= 0.0f && reach <= kMostReach) || !(maxDistance >= 0.0f))
        return askTheMesh();
    const int x = static_cast<int>(std::floor((ground.x - origin.x) / kBlock));
    const int z = static_cast<int>(std::floor((ground.y - origin.y) / kBlock));
    if (x < 0 || z < 0 || x >= columns || z >= rows)
        return false;  // farther than kMostReach from every polygon
    // The mesh's nearest point on a polygon the point is not over lies on its outline, and its
    // distance decides between the polygons; straight over one, the height does (within the climb
    // height, no other polygon can be nearer).
    bool near = false, within = false, overAnother = false;
    const size_t block = static_cast<size_t>(z) * columns + x;
    for (uint32_t k = blockStart[block]; k < blockStart[block + 1]; ++k) {
        const Polygon& p = polygons[indices[k]];
        const glm::vec2 outside = glm::max(glm::max(p.min - ground, ground - p.max), glm::vec2(0.0f));
        if (glm::dot(outside, outside) > (reach + kSlack) * (reach + kSlack))
            continue;
        if (outside == glm::vec2(0.0f) && Inside(p, point)) {
            const float climb = p.climb - kHeightSlack;
            if (p.climb <= reach && p.climb <= maxDistance && p.low >= point.y - climb && p.high <= point.y + climb)
                return true;  // straight below or above, at most the climb away
            overAnother = true;
            continue;
        }
        const float edge = OutlineDistance(p, ground);
        const float height = std::max(std::abs(p.low - point.y), std::abs(p.high - point.y));
        near = near || edge <= reach + kSlack;
        // Beside every polygon it is near, the nearest point found is at most this one's distance
        // away, along the ground too.
        within = within || std::sqrt(edge * edge + height * height) + kSlack <= reach;
    }
    if (overAnother)
        return askTheMesh();
    if (within)
        return true;
    return near && askTheMesh();
}
