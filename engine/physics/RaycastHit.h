#pragma once
// What a ray cast found: the closest collider along the ray.
#include <glm/glm.hpp>

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};   // world position of the hit
    glm::vec3 normal{0.0f};  // world surface normal at the hit, unit length
    float distance = 0.0f;   // from the ray's origin, world units
};
