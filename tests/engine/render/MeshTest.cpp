/*
 * Checks the geometry of the built-in primitives and of meshes merged from several pieces. Both
 * tests rebuild each facet's normal from its three indexed corners and compare it with the
 * direction away from the shape's centre, so they catch wrong winding as well as wrong stored
 * normals. The bounds then confirm size and placement.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

// Every triangle of a closed primitive faces away from its centre (the renderer culls back faces,
// so a flipped triangle would be a hole), and the size matches the documented one.
TEST(MeshTest, PrimitivesHaveDocumentedSizesAndOutwardFacets) {
    struct Case {
        PrimitiveType type;
        // Half sizes, measured from the centre: the capsule's 1.0 in y means it is 2 units tall.
        glm::vec3 extents;
        // Whether the outward test applies. The inner facets of a torus face its centre, and on a
        // flat shape through the origin the dot product is 0, so those would fail although they
        // are right.
        bool closed;
    };
    const Case cases[] = {
        {PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Capsule, {0.5f, 1.0f, 0.5f}, true},
        {PrimitiveType::Cylinder, {0.5f, 1.0f, 0.5f}, true},
        {PrimitiveType::Cone, {0.5f, 0.5f, 0.5f}, true},
        {PrimitiveType::Torus, {0.65f, 0.15f, 0.65f}, false},
        {PrimitiveType::Plane, {5.0f, 0.0f, 5.0f}, false},
        {PrimitiveType::Quad, {0.5f, 0.5f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        const auto mesh = Mesh::CreatePrimitive(c.type);
        SCOPED_TRACE(mesh->path);
        ASSERT_GT(mesh->TriangleCount(), 0u);
        const Bounds b = mesh->LocalBounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.extents[i], c.extents[i], 0.02f);
            EXPECT_NEAR(b.center[i], 0.0f, 1e-4f);
        }
        if (!c.closed)
            continue;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const glm::vec3 a = mesh->vertices[mesh->indices[t]].position;
            const glm::vec3 bb = mesh->vertices[mesh->indices[t + 1]].position;
            const glm::vec3 cc = mesh->vertices[mesh->indices[t + 2]].position;
            // Front faces are counter-clockwise on screen in this left-handed world.
            const glm::vec3 n = glm::cross(cc - a, bb - a);
            // The bounds were just found centred on the origin, so the mean of the corners serves
            // as the direction outwards.
            EXPECT_GT(glm::dot(n, (a + bb + cc) / 3.0f), 0.0f) << "triangle " << t / 3;
            // The stored normal, used for lighting, must lie on the same side as the winding, used
            // for culling.
            EXPECT_GT(glm::dot(mesh->vertices[mesh->indices[t]].normal, n), 0.0f);
        }
    }
    EXPECT_EQ(Mesh::PrimitiveFromName("torus"), PrimitiveType::Torus);
    EXPECT_EQ(Mesh::PrimitiveFromName("teapot"), std::nullopt);
}

TEST(MeshTest, CombineMovesEachPieceAndKeepsMirroredPiecesFacingOut) {
    const auto box = Mesh::CreatePrimitive(PrimitiveType::Box);
    // The null entry must be skipped without shifting the others. The third piece is mirrored and
    // doubled in x, so it reaches from -10 - 2 * 0.5 = -11 to -9, while the first ends at 10 + 0.5
    // = 10.5.
    const Mesh::CombineEntry entries[] = {
        {box.get(), glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0))},
        {nullptr, glm::mat4(1.0f)},
        {box.get(), glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-10, 0, 0)), glm::vec3(-2, 1, 1))},
    };
    const auto merged = Mesh::Combine(entries);
    EXPECT_EQ(merged->TriangleCount(), box->TriangleCount() * 2);
    EXPECT_NEAR(merged->LocalBounds().Max().x, 10.5f, 1e-5f);
    EXPECT_NEAR(merged->LocalBounds().Min().x, -11.0f, 1e-5f);
    // Pieces are appended in entry order and the null one adds no indices, so the mirrored box
    // starts right after the first box's indices.
    const size_t second = box->indices.size();
    for (size_t t = second; t < merged->indices.size(); t += 3) {
        const glm::vec3 a = merged->vertices[merged->indices[t]].position;
        const glm::vec3 b = merged->vertices[merged->indices[t + 1]].position;
        const glm::vec3 c = merged->vertices[merged->indices[t + 2]].position;
        // Outward is measured from the piece's own centre at x = -10, not from the origin.
        const glm::vec3 outward = (a + b + c) / 3.0f - glm::vec3(-10, 0, 0);
        // A negative scale on one axis reverses the winding, so this holds only if Combine turns
        // the triangles of such a piece round again.
        EXPECT_GT(glm::dot(glm::cross(c - a, b - a), outward), 0.0f);
        EXPECT_GT(glm::dot(merged->vertices[merged->indices[t]].normal, outward), 0.0f);
    }
}
