#pragma once
// Questions about the navigation mesh of every enabled NavMeshSurface of an engine: the current
// engine's (Engine::Current), or a given one's.
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMeshHit.h"

class Engine;
class NavMeshSurface;

class NavMesh {
public:
    // The nearest point on any surface within maxDistance of point ("over all areas"). When nothing
    // lies within reach, hit.hit is false and the function returns false.
    static bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance);
    // The same, also naming the surface the point is on.
    static bool SamplePosition(const glm::vec3& point, NavMeshHit& hit, float maxDistance,
                               NavMeshSurface*& surface);
    // The same over the surfaces of one engine.
    static bool SamplePosition(Engine& engine, const glm::vec3& point, NavMeshHit& hit, float maxDistance,
                               NavMeshSurface*& surface);

    // Enabled surfaces, in the order they were enabled.
    static const std::vector<NavMeshSurface*>& Surfaces();
    static const std::vector<NavMeshSurface*>& Surfaces(Engine& engine);
};
