// Cutting convex meshes: two closed halves whose volumes add up, caps on the plane, misses refused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/slicing/MeshSlicer.h"

namespace {

// Twice the vector area of a surface: zero for a closed one.
glm::vec3 VectorArea(const Mesh& m) {
    glm::dvec3 sum(0.0);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::dvec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                         c = m.vertices[m.indices[t + 2]].position;
        // Depends on consistent winding: a unit-square cap left out leaves a length of 2, and one
        // wound backwards leaves 4.
        sum += glm::cross(b - a, c - a);
    }
    return glm::vec3(sum);
}

// The volume seen from another origin: equal to Volume only for a closed surface.
float VolumeFrom(const Mesh& m, glm::vec3 origin) {
    double sum = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::dvec3 a = m.vertices[m.indices[t]].position - origin, b = m.vertices[m.indices[t + 1]].position - origin,
                         c = m.vertices[m.indices[t + 2]].position - origin;
        // Moving the origin by o changes this sum by o dot the vector area, so a missing level
        // unit-square cap would shift the volume seen from {3, -2, 5} by 2 * 2 / 6, about 0.67.
        sum += glm::dot(a, glm::cross(b, c));
    }
    // Negated because the cross products of these triangles point into the solid, which makes the
    // sum negative.
    return static_cast<float>(-sum / 6.0);
}

struct Plane {
    const char* what;
    glm::vec3 point;
    glm::vec3 normal;
};

TEST(MeshSlicer, CutsAtSeveralAnglesGiveTwoClosedHalvesThatAddUpWithCapsOnThePlane) {
    // The last plane, x + z = 0, runs through four corners of the box, so some vertices lie
    // exactly on it and belong to neither side.
    const Plane planes[] = {
        {"level, through the middle", {0, 0, 0}, {0, 1, 0}},
        {"level, low", {0, -0.35f, 0}, {0, 1, 0}},
        {"upright, off centre", {0.2f, 0, 0}, {1, 0, 0}},
        {"45 degrees", {0, 0.1f, 0}, {1, 1, 0}},
        {"through a corner", {0.3f, 0.3f, 0.3f}, {1, 1, 1}},
        {"steep and skewed", {-0.1f, 0.05f, 0.2f}, {0.3f, -1, 0.7f}},
        {"through the face diagonals", {0, 0, 0}, {1, 0, 1}},
    };
    for (const char* shape : {"box", "cylinder"}) {
        const auto source = Mesh::CreatePrimitive(*Mesh::PrimitiveFromName(shape));
        const float whole = MeshSlicer::Volume(*source);
        for (const Plane& p : planes) {
            SCOPED_TRACE(std::string(shape) + ", " + p.what);
            Mesh front, back;
            // Cap vertices are recognised below by exact equality with this colour, so the source
            // must not use it.
            const glm::vec4 cap(0.5f, 0.6f, 0.7f, 1);
            ASSERT_TRUE(MeshSlicer::Slice(*source, p.point, p.normal, cap, front, back));
            const float vf = MeshSlicer::Volume(front), vb = MeshSlicer::Volume(back);
            EXPECT_GT(vf, 0.0f);
            EXPECT_GT(vb, 0.0f);
            EXPECT_NEAR(vf + vb, whole, 1e-4f);
            // The table's normals have any length; without this, {1, 1, 0} would stretch distances
            // by 1.41.
            const glm::vec3 n = glm::normalize(p.normal);
            for (const Mesh* half : {&front, &back}) {
                EXPECT_NEAR(glm::length(VectorArea(*half)), 0.0f, 1e-4f) << "closed";
                EXPECT_NEAR(VolumeFrom(*half, {3, -2, 5}), MeshSlicer::Volume(*half), 1e-4f) << "closed";
                // Flips the sign for the back half: under a level cut at 0, its vertex at y = -0.5
                // gives d = 0.5, so one check serves both halves.
                const float side = half == &front ? 1.0f : -1.0f;
                int capVertices = 0;
                for (const MeshVertex& v : half->vertices) {
                    const float d = glm::dot(v.position - p.point, n) * side;
                    EXPECT_GE(d, -1e-5f) << "a vertex on the wrong side";
                    if (v.color == cap) {
                        ++capVertices;
                        EXPECT_NEAR(d, 0.0f, 1e-5f) << "a cap vertex off the plane";
                        EXPECT_NEAR(glm::dot(v.normal, n), -side, 1e-5f) << "the cap faces away from its half";
                    }
                }
                // The two cap checks above run only on vertices of the cap colour, so a half with
                // no cap would pass them unnoticed.
                EXPECT_GE(capVertices, 3);
            }
        }
    }
}

TEST(MeshSlicer, AHalfCutAgainStillAddsUp) {
    const auto cube = Mesh::CreatePrimitive(PrimitiveType::Box);
    Mesh top, bottom, a, b;
    ASSERT_TRUE(MeshSlicer::Slice(*cube, {0, 0.1f, 0}, {0, 1, 0}, glm::vec4(1), top, bottom));
    // The top half spans y = 0.1 to 0.5 over a unit square, hence the 0.4 below. The plane's point
    // lies under it, but the plane is endless and also crosses the cap left by the first cut.
    ASSERT_TRUE(MeshSlicer::Slice(top, {0.1f, 0, 0}, {1, 0.2f, 0.4f}, glm::vec4(1), a, b));
    EXPECT_NEAR(MeshSlicer::Volume(a) + MeshSlicer::Volume(b), 0.4f, 1e-4f);
    EXPECT_NEAR(glm::length(VectorArea(a)), 0.0f, 1e-4f);
}

TEST(MeshSlicer, APlaneThatMissesOrOnlyTouchesCutsNothing) {
    const auto cube = Mesh::CreatePrimitive(PrimitiveType::Box);
    const Plane planes[] = {
        {"beside", {0, 2, 0}, {0, 1, 0}},
        {"on the top face", {0, 0.5f, 0}, {0, 1, 0}},
        {"touching an edge", {0.5f, 0.5f, 0}, {1, 1, 0}},
        {"no normal", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Plane& p : planes) {
        Mesh front, back;
        // Filled beforehand so that the emptiness check proves a refusal clears its outputs, not
        // merely that it leaves them alone.
        front.vertices.resize(3);
        EXPECT_FALSE(MeshSlicer::Slice(*cube, p.point, p.normal, glm::vec4(1), front, back)) << p.what;
        EXPECT_TRUE(front.vertices.empty() && back.vertices.empty()) << p.what;
    }
}

}  // namespace
