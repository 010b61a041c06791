#pragma once
// Static helpers over the current engine's PhysicsWorld. Without a world, queries find nothing.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class Collider;

class Physics {
public:
    // Appends the colliders on the masked layers whose shape overlaps the sphere (a collider that
    // only pokes into it counts), in registration order; returns the number appended.
    static int OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                             std::vector<Collider*>& out);
    // Closest hit along the ray within maxDistance on the masked layers, triggers included.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit& hit, uint32_t layerMask = LayerMask::kAll);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = 1e30f,
                        uint32_t layerMask = LayerMask::kAll);
    // Gravity of the current world (default (0, -9.81, 0)).
    static glm::vec3 Gravity();
};
