/*
 * Answers a nearest-point question by asking each enabled surface in turn and keeping the closest
 * hit. The public overloads differ in whose surfaces they search and in whether they name the
 * surface found; all of them end in SampleOver.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSurface.h"

namespace {
bool SampleOver(const std::vector<NavMeshSurface*>& surfaces, const glm::vec3& point, NavMeshHit& hit,
                float maxDistance, NavMeshSurface*& surface) {
    // Both outputs are cleared first, so a miss leaves nothing behind from an earlier call.
    hit = NavMeshHit{};
    surface = nullptr;
    for (NavMeshSurface* s : surfaces) {
        NavMeshHit candidate;
        // Strictly closer wins: on a tie the surface enabled first keeps the point.
        if (s->SamplePosition(point, maxDistance, candidate) &&
            (!hit.hit || candidate.distance < hit.distance)) {
            // With hits at distances 0.8, 0.3 and 0.3, the second surface is kept.
            hit = candidate;
            surface = s;
        }
    }
    return hit.hit;
}
}  // namespace

const std::vector<NavMeshSurface*>& NavMesh::Surfaces() {
    return Engine::EnabledOfCurrent<NavMeshSurface>();
}

const std::vector<NavMeshSurface*>& NavMesh::Surfaces(Engine& engine) {
    return engine.Sets().Of<NavMeshSurface>().Items();
}

bool NavMesh::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance) {
    NavMeshSurface* surface = nullptr;
    // The caller did not ask for the surface, so it is dropped here.
    return SamplePosition(point, hit, maxDistance, surface);
}

bool NavMesh::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance,
                             NavMeshSurface*& surface) {
    return SampleOver(Surfaces(), point, hit, maxDistance, surface);
}

bool NavMesh::SamplePosition(Engine& engine, const glm::vec3& point, NavMeshHit& hit, float maxDistance,
                             NavMeshSurface*& surface) {
    return SampleOver(Surfaces(engine), point, hit, maxDistance, surface);
}
