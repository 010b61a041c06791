#include "engine/render/Frustum.h"

#include <algorithm>

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix (GLM is column-major).
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        if (len > 0.0f)
            p /= len;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    return IntersectsSwept(box, glm::vec3(0.0f));
}

bool Frustum::IntersectsSwept(const Bounds& box, const glm::vec3& sweep) const {
    for (const glm::vec4& p : planes) {
        // The corner furthest along the plane's normal, at whichever end of the sweep is further.
        const glm::vec3 n(p);
        const float furthest = glm::dot(n, box.center) + glm::dot(glm::abs(n), box.extents) + p.w;
        if (furthest + std::max(0.0f, glm::dot(n, sweep)) < 0.0f)
            return false;
    }
    return true;
}
