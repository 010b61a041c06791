#pragma once
// A navigation-mesh surface (built by Recast): walkable polygons computed from the static geometry
// under its object (or in the whole scene), for agents and nearest-point searches.
//
// Geometry: every enabled, non-trigger BoxCollider and MeshCollider on an active object below the
// surface's object (collectObjects = Children, the default) or anywhere in the scene (All), whose
// layer is in layerMask and that is not on a dynamic (non-kinematic) rigid body. Spheres and
// capsules are left out. A mesh's walkable side is the one its triangles wind counterclockwise
// around, seen from above (cross(b − a, c − a) points up).
//
// Settings (world units, degrees): agentRadius 0.5, agentHeight 2, maxClimb 0.4 (step height),
// maxSlope 45; cellSize 0 means agentRadius / 3, cellHeight 0 means cellSize / 2. Smaller cells
// follow the geometry closer and take longer to build (a 100×100 level at 0.17 builds in well under
// a second).
//
// The mesh is built when the surface is enabled (buildOnEnable) and again by BuildNavMesh(), in
// one call, e.g. after platforms rose. Failures are logged with the surface's name and leave the
// previous mesh in place.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshHit.h"

enum class CollectObjects { Children, All };
inline std::span<const char* const> EnumNames(CollectObjects) {
    static constexpr std::array<const char*, 2> names{"Children", "All"};
    return names;
}

class NavMeshSurface final : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.0f;
    float cellHeight = 0.0f;
    int layerMask = -1;  // all layers
    CollectObjects collectObjects = CollectObjects::Children;
    bool buildOnEnable = true;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;
    void OnDisable() override;

    // Builds the mesh from the geometry as it is now. True on success (an empty level gives an
    // empty mesh and true).
    bool BuildNavMesh();
    bool HasNavMesh() const;
    int PolygonCount() const;
    // Changes at every successful build; agents notice a rebuilt mesh through it.
    uint64_t Version() const { return version; }

    // Nearest point of this surface's mesh within maxDistance of point (3D distance).
    bool SamplePosition(const glm::vec3& point, float maxDistance, NavMeshHit& hit) const;

    struct Data;
    const Data* GetData() const { return data.get(); }

private:
    std::unique_ptr<Data> data;
    uint64_t version = 0;
};
