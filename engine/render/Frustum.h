#pragma once
// The six planes of a view-projection volume (perspective or orthographic, GL depth −1 … 1), for
// culling boxes that cannot be seen.
#include <array>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool Intersects(const Bounds& box) const;
    // The same for everything the box passes through when moved by `sweep` (a shadow's path).
    bool IntersectsSwept(const Bounds& box, const glm::vec3& sweep) const;

private:
    std::array<glm::vec4, 6> planes;  // inside: dot(n, p) + d >= 0
};
