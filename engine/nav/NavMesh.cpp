#include "engine/nav/NavMesh.h"

#include <algorithm>

#include "engine/nav/NavMeshSurface.h"

namespace {
std::vector<NavMeshSurface*>& Registry() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}
}  // namespace

const std::vector<NavMeshSurface*>& NavMesh::Surfaces() {
    return Registry();
}

void NavMesh::Add(NavMeshSurface& surface) {
    auto& list = Registry();
    if (std::find(list.begin(), list.end(), &surface) == list.end())
        list.push_back(&surface);
}

void NavMesh::Remove(NavMeshSurface& surface) {
    std::erase(Registry(), &surface);
}

bool NavMesh::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance) {
    NavMeshSurface* surface = nullptr;
    return SamplePosition(point, hit, maxDistance, surface);
}

bool NavMesh::SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance,
                             NavMeshSurface*& surface) {
    hit = NavMeshHit{};
    surface = nullptr;
    for (NavMeshSurface* s : Registry()) {
        NavMeshHit candidate;
        // Strictly closer wins: on a tie the surface enabled first keeps the point.
        if (s->SamplePosition(point, maxDistance, candidate) &&
            (!hit.hit || candidate.distance < hit.distance)) {
            hit = candidate;
            surface = s;
        }
    }
    return hit.hit;
}
