#pragma once
// The answer of a nearest-point search on the navigation mesh.
#include <glm/glm.hpp>

struct NavMeshHit {
    bool hit = false;          // a mesh point lay within the search radius
    glm::vec3 position{0.0f};  // the nearest point on the mesh (world units)
    float distance = 0.0f;     // from the searched point to position
};
