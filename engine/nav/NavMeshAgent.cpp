/*
 * Keeps a position together with the Detour polygon it lies on, and moves both across a surface.
 * Snap places the agent afresh by searching the engine's surfaces; SetNextPosition slides on from
 * the known polygon and falls back to Snap where it cannot. After a successful search or slide,
 * Place carries the result to the transform.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"

namespace {
constexpr float kSnapDistance = 2.0f;       // how far off the mesh the agent still finds it
constexpr float kSlideLimit = 5.0f;         // longer moves are placements by code: warp instead
constexpr float kHandOverDistance = 0.05f;  // short of the target by more: look at neighbouring surfaces
}  // namespace

void NavMeshAgent::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("radius", radius, kNotNegative);
    visitor.Field("height", height, kNotNegative);
    visitor.Field("baseOffset", baseOffset);
    visitor.Field("updatePosition", updatePosition);
    visitor.Field("updateRotation", updateRotation);
}

void NavMeshAgent::OnEnable() {
    // Place adds baseOffset, so it is taken off here: a transform at height 1.5 with an offset of
    // 0.5 searches from height 1.
    Warp(transform().Position() - glm::vec3(0, baseOffset, 0));
}

bool NavMeshAgent::IsOnNavMesh() const {
    const NavMeshSurface* s = surface.Get();
    // The polygon reference belongs to the mesh version it was taken from. After a rebuild the
    // versions differ, and the next SetNextPosition searches again instead of using the old
    // reference.
    return s && polygon != 0 && s->Version() == surfaceVersion && s->IsActiveAndEnabled();
}

bool NavMeshAgent::Warp(const glm::vec3& wanted) {
    return Snap(wanted, false);
}

bool NavMeshAgent::Snap(const glm::vec3& wanted, bool turn) {
    NavMeshHit hit;
    NavMeshSurface* found = nullptr;
    Engine* engine = GetEngine();
    if (!engine || !NavMesh::SamplePosition(*engine, wanted, hit, kSnapDistance, found)) {
        // position and the transform stay as they are; clearing these two makes IsOnNavMesh false,
        // so the next move searches again.
        surface = nullptr;
        polygon = 0;
        return false;
    }
    const NavMeshSurface::Data* data = found->GetData();
    // The same search as SamplePosition's, for the polygon under the point.
    const float extents[3] = {kSnapDistance, kSnapDistance, kSnapDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // Only ref is used from this search; the position comes from hit.
    data->query->findNearestPoly(&wanted.x, extents, &data->filter, &ref, nearest);
    surface = found;
    surfaceVersion = found->Version();
    polygon = ref;
    // Kept from before the move, since Place takes the facing direction from the difference.
    const glm::vec3 from = position;
    position = hit.position;
    Place(from, turn);
    return ref != 0;
}

void NavMeshAgent::SetNextPosition(const glm::vec3& wanted) {
    if (!IsOnNavMesh() || glm::length(wanted - position) > kSlideLimit) {
        Snap(wanted, false);
        return;
    }
    const NavMeshSurface::Data* data = surface->GetData();
    dtPolyRef visited[16];
    int visitedCount = 0;
    float result[3];
    if (dtStatusFailed(data->query->moveAlongSurface(polygon, &position.x, &wanted.x, &data->filter, result,
                                                     visited, &visitedCount, 16)) ||
        visitedCount == 0) {
        Snap(wanted, false);
        return;
    }
    // The slide ends on the last polygon visited, which is where the next slide must start.
    const dtPolyRef last = visited[visitedCount - 1];
    float y = result[1];
    // moveAlongSurface does not fit its result to the mesh's height, so that is looked up here. If
    // the lookup fails, the slide's own height stays.
    if (dtStatusSucceed(data->query->getPolyHeight(last, result, &y)))
        result[1] = y;
    glm::vec3 moved(result[0], result[1], result[2]);
    // Stopped at this surface's edge: another surface may go on where this one ends.
    const glm::vec2 shortBy(wanted.x - moved.x, wanted.z - moved.z);
    // Measured along the ground, so a wanted point above or below the mesh does not count as
    // falling short.
    if (glm::length(shortBy) > kHandOverDistance) {
        NavMeshHit hit;
        NavMeshSurface* other = nullptr;
        // The other surface must bring the agent strictly closer. If the slide stopped 0.4 short
        // and a neighbour has a point 0.1 from the target, the agent changes over; at an outer
        // edge it stays.
        if (NavMesh::SamplePosition(*GetEngine(), wanted, hit, radius + 0.5f, other) &&
            other != surface.Get() && glm::length(hit.position - wanted) < glm::length(moved - wanted)) {
            Snap(hit.position, true);
            return;
        }
    }
    const glm::vec3 from = position;
    position = moved;
    polygon = last;
    Place(from, true);
}

void NavMeshAgent::Place(const glm::vec3& from, bool turn) {
    Transform& t = transform();
    // With updatePosition off the agent's own position still advances, to be read through
    // NextPosition.
    if (updatePosition)
        t.SetPosition(position + glm::vec3(0, baseOffset, 0));
    // Height is left out so that walking a slope does not tilt the object, and tiny steps are
    // ignored because their direction is mostly rounding.
    const glm::vec3 step(position.x - from.x, 0.0f, position.z - from.z);
    if (turn && updateRotation && glm::length(step) > 1e-4f)
        t.SetRotation(Math::LookRotation(step));
}
