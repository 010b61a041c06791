#pragma once
// Private to engine/nav: the Detour mesh and query of a surface. Only .cpp files include this;
// Recast and Detour are private dependencies of engine_nav.
#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/nav/NavMeshSurface.h"

struct NavMeshSurface::Data {
    struct MeshFree {
        void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };
    std::unique_ptr<dtNavMesh, MeshFree> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query;
    dtQueryFilter filter;  // every polygon we build is walkable with flag 1
    int polygons = 0;
};
