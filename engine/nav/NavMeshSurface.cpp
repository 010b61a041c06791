// Building a surface's navigation mesh with Recast, answering with Detour.
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

// The polygon flags set at the end of the Recast stage and the query filter in DataFrom must share
// this bit, or searches would find nothing.
constexpr unsigned short kWalkableFlag = 1;

// Recast's allocations, each freed by its own function even on an early return.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// World-space triangles in the flat arrays Recast reads. Three entries of triangles make one
// triangle, and each counts points, not floats.
struct Geometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;
    void Add(const std::vector<glm::vec3>& points, const std::vector<uint32_t>& indices) {
        // Taken before the new points go in: with 24 floats stored, base is 8 and the piece's
        // index 3 becomes 11.
        const int base = static_cast<int>(vertices.size() / 3);
        for (const glm::vec3& p : points)
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        for (uint32_t i : indices)
            triangles.push_back(base + static_cast<int>(i));
    }
};

bool Counts(const Collider& c, uint32_t mask) {
    if (!c.IsActiveAndEnabled() || c.isTrigger)
        return false;
    // The & 31 keeps the shift within the mask's 32 bits, since a longer shift is undefined; layer
    // 33 tests bit 1.
    if (!((mask >> (c.Layer() & 31)) & 1u))
        return false;
    const Rigidbody* rb = c.AttachedRigidbody();
    // AttachedRigidbody passes over disabled bodies, so a collider whose only body is disabled
    // counts as static geometry.
    return !rb || rb->isKinematic;
}

// Appends a box or mesh collider's triangles in world space. Other shapes, and a mesh collider
// without a mesh, add nothing.
void Gather(const Collider& c, Geometry& out) {
    static const std::shared_ptr<CollisionMesh> cube = CollisionMesh::Cube();
    const Transform& t = c.transform();
    std::vector<glm::vec3> points;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // center and size are local, so they are applied before the transform adds the object's
        // scale, rotation and position.
        for (const glm::vec3& v : cube->vertices)
            points.push_back(t.TransformPoint(c.center + v * box->size));
        out.Add(points, cube->triangles);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c); mesh && mesh->sharedMesh) {
        for (const glm::vec3& v : mesh->sharedMesh->vertices)
            points.push_back(t.TransformPoint(c.center + v));
        out.Add(points, mesh->sharedMesh->triangles);
    }
}

// A surface's mesh and query over a copy of packed Detour data (none for a mesh without polygons).
std::unique_ptr<NavMeshSurface::Data> DataFrom(const std::vector<unsigned char>& navData, int polygons,
                                               std::string& error) {
    auto fresh = std::make_unique<NavMeshSurface::Data>();
    fresh->filter.setIncludeFlags(kWalkableFlag);
    // A success, not a failure: polygons stays 0 and query null, which HasNavMesh and
    // SamplePosition both test for.
    if (navData.empty())
        return fresh;
    const int size = static_cast<int>(navData.size());
    // With DT_TILE_FREE_DATA Detour releases the block itself through dtFree, so it needs its own
    // dtAlloc memory and can't borrow the cached vector's.
    auto* copy = static_cast<unsigned char*>(dtAlloc(navData.size(), DT_ALLOC_PERM));
    if (!copy) {
        error = "out of memory for the navigation data";
        return nullptr;
    }
    std::memcpy(copy, navData.data(), navData.size());
    fresh->mesh.reset(dtAllocNavMesh());
    if (!fresh->mesh || dtStatusFailed(fresh->mesh->init(copy, size, DT_TILE_FREE_DATA))) {
        dtFree(copy);  // the mesh did not take it
        error = "could not load the navigation data";
        return nullptr;
    }
    fresh->query.reset(dtAllocNavMeshQuery());
    // The query keeps a pointer to the mesh. Data declares the mesh first, so the query is
    // destroyed before it. 2048 is the size of the query's search node pool.
    if (!fresh->query || dtStatusFailed(fresh->query->init(fresh->mesh.get(), 2048))) {
        error = "could not prepare the navigation queries";
        return nullptr;
    }
    fresh->polygons = polygons;
    return fresh;
}

}  // namespace

// Defined here, where Data is complete, because unique_ptr must be able to delete it.
NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("agentRadius", agentRadius, kNotNegative);
    visitor.Field("agentHeight", agentHeight, kNotNegative);
    visitor.Field("maxClimb", maxClimb, kNotNegative);
    // These three have no kNotNegative: BuildNavMesh clamps the slope and takes a cell size of
    // zero or less as automatic.
    visitor.Field("maxSlope", maxSlope);
    visitor.Field("cellSize", cellSize);
    visitor.Field("cellHeight", cellHeight);
    visitor.Field("layerMask", layerMask);
    visitor.Field("collectObjects", collectObjects);
    visitor.Field("buildOnEnable", buildOnEnable);
}

void NavMeshSurface::OnEnable() {
    Sets().Of<NavMeshSurface>().Add(*this);
    // data survives a disable, so enabling again does not rebuild. A surface whose first build
    // failed still has no data and tries again.
    if (buildOnEnable && !data)
        BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
    // Only leaves the set of enabled surfaces; the mesh stays and SamplePosition on this surface
    // still answers.
    Sets().Of<NavMeshSurface>().Remove(*this);
}

// False after a successful build of an empty level too, as data then exists with 0 polygons.
bool NavMeshSurface::HasNavMesh() const {
    return data && data->polygons > 0;
}
int NavMeshSurface::PolygonCount() const {
    return data ? data->polygons : 0;
}

// Gathers colliders, asks the cache, and only on a miss runs Recast and packs the result for
// Detour. data changes in adopt alone, after the new mesh and query are ready, so any earlier
// return leaves the old mesh working.
bool NavMeshSurface::BuildNavMesh() {
    const std::string who = "NavMeshSurface on '" + gameObject().Name() + "': ";
    auto fail = [&](const std::string& what) {
        Log::Error(who + what);
        return false;
    };
    // The default radius 0.5 gives cells about 0.167 wide and 0.083 high. The 0.05 floor keeps a
    // zero radius from giving zero-sized cells.
    const float cs = cellSize > 0.0f ? cellSize : std::max(agentRadius, 0.05f) / 3.0f;
    const float ch = cellHeight > 0.0f ? cellHeight : cs * 0.5f;
    // Written as negated comparisons so that NaN fails as well; agentRadius < 0 would let it
    // through.
    if (!(agentRadius >= 0.0f) || !(agentHeight > 0.0f) || !(maxClimb >= 0.0f) || !(cs > 0.0f) ||
        !(ch > 0.0f)) {
        return fail("agent radius, height, step and cell sizes must be positive numbers");
    }

    // 1. The geometry, in world space.
    Geometry geometry;
    std::vector<Collider*> colliders;
    const uint32_t mask = static_cast<uint32_t>(layerMask);
    // All on an object without a scene falls back to the object's own children.
    if (collectObjects == CollectObjects::All && gameObject().GetScene()) {
        for (GameObject* root : gameObject().GetScene()->RootObjects())
            root->GetComponentsInChildren(colliders);
    } else {
        gameObject().GetComponentsInChildren(colliders);
    }
    for (const Collider* c : colliders) {
        if (Counts(*c, mask))
            Gather(*c, geometry);
    }
    // Built before from the same geometry and settings (the same level placed again): no Recast.
    NavMeshCache& cache = NavMeshCache::Global();
    NavMeshCache::Key key;
    // Each setting that shapes the result has to be in the key, or a changed surface would get its
    // old mesh back. The layer mask and collectObjects act through the geometry. The resolved cell
    // sizes are stored, so 0 and the same size given explicitly share an entry.
    key.settings = {cs, ch, agentRadius, agentHeight, maxClimb, maxSlope, 0.0f, 0.0f};
    key.vertices = std::move(geometry.vertices);
    key.triangles = std::move(geometry.triangles);
    // Shared by cache hits and fresh builds. The version rises only after the swap, and on a hit
    // as well, so its readers see a new mesh either way.
    const auto adopt = [&](const std::vector<unsigned char>& navData, int polygons) {
        std::string error;
        std::unique_ptr<Data> fresh = DataFrom(navData, polygons, error);
        if (!fresh)
            return fail(error);
        data = std::move(fresh);
        ++version;
        return true;
    };
    if (const NavMeshCache::Entry* known = cache.Find(key))
        return adopt(known->navData, known->polygons);
    cache.CountBuild();
    // Moves key away, so vertices and triangles, which refer into it, must not be read after this
    // call. The entry is stored only once Detour has loaded it, which keeps unusable data out of
    // the cache.
    const auto keep = [&](std::vector<unsigned char> navData, int polygons) {
        NavMeshCache::Entry entry{std::move(key), std::move(navData), polygons};
        const bool ok = adopt(entry.navData, entry.polygons);
        if (ok)
            cache.Store(std::move(entry));
        return ok;
    };
    const std::vector<float>& vertices = key.vertices;
    const std::vector<int>& triangles = key.triangles;
    // Without triangles there are no bounds to measure, so the empty result is adopted and cached
    // without Recast.
    if (triangles.empty())
        return keep({}, 0);

    // 2. Recast: voxelise, keep what an agent can stand on, split into regions, make polygons.
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(maxSlope, 0.0f, 89.0f);
    // Rounded against the agent, clearance and radius up and step down, so that the mesh does not
    // promise more than fits. With cells of 0.25, height 1.9 becomes 8 cells, climb 0.4 becomes 1
    // and radius 0.6 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells, so the ground area follows the cell size: at 0.25, 64 cells are 4 square
    // units and 400 cells are 25. Smaller isolated regions are dropped, and regions below the
    // second size are merged with neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's limit for a polygon, and also the room in NavMeshCoverage::Polygon::vertices.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    rcCalcBounds(vertices.data(), vertexCount, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += agentHeight;  // room above the highest floor
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied in 64 bits because 50,000 × 50,000 cells would overflow an int. The limit equals
    // a grid of 4000 × 4000 and is tested before the height field is allocated.
    if (static_cast<int64_t>(cfg.width) * cfg.height > 16'000'000) {
        return fail("the geometry spans " + std::to_string(cfg.width) + "×" + std::to_string(cfg.height) +
                    " cells; use a larger cellSize");
    }

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("out of memory for the height field");
    }
    // Starts as not walkable, because rcMarkWalkableTriangles writes only the triangles that are
    // flat enough.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, vertices.data(), vertexCount,
                            triangles.data(), triangleCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, vertices.data(), vertexCount, triangles.data(),
                              areas.data(), triangleCount, *solid, cfg.walkableClimb)) {
        return fail("could not rasterise the geometry");
    }
    // The order matters: this filter makes low obstacles within a climb walkable, and the next two
    // take away ledges and spans without headroom. Run last, it could bring back spans they had
    // removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        return fail("could not build the compact height field");
    }
    // Later stages read only the compact field, so the large solid one is released early to lower
    // peak memory.
    solid.reset();
    // Erosion pulls the edges in by the agent's radius, so the mesh bounds where the agent's
    // centre may go. It has to come before the regions, and rcBuildRegions needs the distance
    // field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact) || !rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("could not split the walkable area into regions");
    }
    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        return fail("could not trace the region outlines");
    }
    std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
        return fail("could not build the polygons");
    }
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        return fail("could not build the polygon heights");
    }
    // rcBuildPolyMesh leaves the flags at zero, and the query filter would reject such polygons.
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    if (polys->npolys == 0)
        return keep({}, 0);
    // Recast's 16-bit vertex indices reserve 0xffff as the empty mark.
    if (polys->nverts >= 0xffff)
        return fail("the mesh has too many vertices for one tile; use a larger cellSize");

    // 3. Detour: the mesh and a query object over it.
    dtNavMeshCreateParams params{};
    // params only borrows these arrays, so polys and detail must live until dtCreateNavMeshData
    // returns.
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // World units here, unlike the cell counts in cfg.
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = maxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* meshData = nullptr;
    int meshSize = 0;
    if (!dtCreateNavMeshData(&params, &meshData, &meshSize))
        return fail("could not pack the navigation data");
    // Copied to a vector the cache can own; Detour's buffer goes back through dtFree.
    std::vector<unsigned char> navData(meshData, meshData + meshSize);
    dtFree(meshData);
    return keep(std::move(navData), polys->npolys);
}

bool NavMeshSurface::SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    // hit is already cleared, so a failed search leaves no old answer behind. The negated test
    // also turns away a NaN distance.
    if (!data || !data->query || !(maxDistance >= 0.0f))
        return false;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing still counts as success in Detour and leaves ref at 0, hence the second
    // test.
    if (dtStatusFailed(data->query->findNearestPoly(&point.x, extents, &data->filter, &ref, nearest)) ||
        !ref) {
        return false;
    }
    const glm::vec3 found(nearest[0], nearest[1], nearest[2]);
    const float distance = glm::length(found - point);
    // The search covers a box, whose corners lie farther out than maxDistance: with 1, up to about
    // 1.73. This cuts it to a sphere.
    if (distance > maxDistance)
        return false;
    hit = {true, found, distance};
    return true;
}
