/*
 * Builds the navigation mesh through the NavMeshSurface on the same object; without one it logs an
 * error and builds nothing.
 */
#include "levelgen/NavMeshAfterLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"

void NavMeshAfterLayout::Start() {
    NavMeshSurface* surface = gameObject().GetComponent<NavMeshSurface>();
    if (!surface) {
        Log::Error("NavMeshAfterLayout on '" + gameObject().Name() + "' has no NavMeshSurface beside it");
        return;
    }
    surface->BuildNavMesh();
}
