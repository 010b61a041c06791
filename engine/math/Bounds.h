#pragma once
// An axis-aligned box (a collider's world bounding box, a mesh's extent, a level section's extent).
#include <cmath>
#include <glm/glm.hpp>

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size on each axis; never negative

    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.0f; }
    // Boxes that only touch on a face, an edge or a corner intersect.
    bool Intersects(const Bounds& other) const {
        const glm::vec3 a0 = Min(), a1 = Max(), b0 = other.Min(), b1 = other.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 a0 = Min(), a1 = Max();
        return p.x >= a0.x && p.x <= a1.x && p.y >= a0.y && p.y <= a1.y && p.z >= a0.z && p.z <= a1.z;
    }
    // The axis-aligned box around this box after transforming it by m.
    Bounds Transformed(const glm::mat4& m) const {
        const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
        glm::vec3 r(0.0f);
        for (int i = 0; i < 3; ++i) {
            r[i] = std::abs(m[0][i]) * extents.x + std::abs(m[1][i]) * extents.y + std::abs(m[2][i]) * extents.z;
        }
        return {c, r};
    }
    void Encapsulate(const glm::vec3& p) {
        const glm::vec3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
        *this = FromMinMax(mn, mx);
    }
};
