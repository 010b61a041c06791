// Queries and bounds: sphere overlap, ray casts, world bounding boxes.
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"

#include <nlohmann/json.hpp>

namespace {

TEST_F(PhysicsTest, SphereOverlapCountsWhatPokesInAndNothingOutside) {
    GameObject& poking = Box("Poking", {4.4f, 0, 0});  // nearest face at 3.9
    // The nearest point is the corner at (3, 3, 0), about 4.24 from the origin and so outside the
    // radius of 4, although both its x and y lie within 4.
    Box("Corner", {3.5f, 3.5f, 0});                    // its box overlaps, its shape does not
    Sphere("Inside", {0, 1, 0}, 0.5f, true, 10);       // a trigger counts too
    Box("OtherLayer", {1, 0, 0}, glm::vec3(1.0f), false, 8);
    // Both boxes were created on layer 0, so the query must also see a layer that was changed
    // after the collider was added.
    for (GameObject* go : {&poking, engine.ActiveScene()->Find("Corner")})
        go->SetLayer(10);
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 4.0f, LayerMask::Of(10), found), 2);
    ASSERT_EQ(found.size(), 2u);
    // The order is checked too: Poking was created before Inside.
    EXPECT_EQ(found[0]->gameObject().Name(), "Poking");
    EXPECT_EQ(found[1]->gameObject().Name(), "Inside");

    // Where code just moved it, without waiting for a step.
    poking.transform().SetPosition({20, 0, 0});
    found.clear();
    // 1024 is 1 << 10, the mask for layer 10 written as a plain number. With Poking gone to x =
    // 20, only Inside is left.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 4.0f, 1024u, found), 1);
}

TEST_F(PhysicsTest, RaycastFindsTheClosestHitWithinReachAndMask) {
    Box("Near", {0, 0, 5}, glm::vec3(1.0f), false, 3);
    Box("Far", {0, 0, 10}, glm::vec3(1.0f), false, 4);
    RaycastHit hit;
    // The direction has length 2 on purpose. The distance must still come out in world units: the
    // near face is at 5 - 0.5 = 4.5, not 2.25 lengths of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Near stands in front but is on layer 3, so the mask must let the ray through to Far.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, LayerMask::Of(4)));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Far");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f)) << "beyond reach";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 100.0f));
}

TEST_F(PhysicsTest, WorldBoundsFollowRotationScaleAndCentre) {
    GameObject& parent = engine.CreateObject("Section");
    parent.transform().SetLocalScale({2, 1, 1});
    GameObject& child = engine.CreateObject("Bounds", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    auto* box = child.AddComponent<BoxCollider>();
    box->size = {1, 2, 4};
    box->center = {0, 1, 0};
    Bounds b = box->WorldBounds();
    // The parent's scale stretches the child's offset as well as its box: the centre is 1 * 2 = 2
    // and the half width 1 / 2 * 2 = 1. Y and Z keep their scale, so the half depth is 4 / 2 = 2.
    EXPECT_NEAR(b.center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-5f);
    // Back at scale 1 the half extents are 0.5 in X and 2 in Z before the turn, which makes them 2
    // and 0.5 after it.
    parent.transform().SetLocalScale({1, 1, 1});
    parent.transform().SetEulerAngles({0, 90, 0});  // a quarter turn swaps X and Z extents
    b = box->WorldBounds();
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 0.5f, 1e-4f);

    auto* capsule = engine.CreateObject("Capsule").AddComponent<CapsuleCollider>();
    // Direction 2 lays the capsule along Z, so the longer half extent of 1 must show up there and
    // the radius of 0.5 in X.
    capsule->direction = 2;
    b = capsule->WorldBounds();
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);

    auto* mesh = engine.CreateObject("Ramp").AddComponent<MeshCollider>();
    // The quad is one unit wide and flat, so a scale of 4 gives a half width of 2 while the height
    // stays zero.
    mesh->sharedMesh = CollisionMesh::Quad();
    mesh->transform().SetLocalScale({4, 1, 2});
    b = mesh->WorldBounds();
    EXPECT_NEAR(b.extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.0f, 1e-5f);

    // Touching boxes intersect (the level builder's placement test relies on it).
    EXPECT_TRUE(
        Bounds::FromMinMax({0, 0, 0}, {1, 1, 1}).Intersects(Bounds::FromMinMax({1, 0, 0}, {2, 1, 1})));
    EXPECT_FALSE(
        Bounds::FromMinMax({0, 0, 0}, {1, 1, 1}).Intersects(Bounds::FromMinMax({1.01f, 0, 0}, {2, 1, 1})));
}

TEST_F(PhysicsTest, StaticMeshColliderStopsAFallingBody) {
    auto* floor = engine.CreateObject("Floor").AddComponent<MeshCollider>();
    floor->sharedMesh = CollisionMesh::Quad();
    floor->transform().SetLocalScale({10, 1, 10});
    GameObject& ball = Sphere("Ball", {0, 2, 0}, 0.5f);
    Body(ball, false, true);
    // A hundred steps give the ball time to drop from y = 2 and settle with its centre one radius
    // above the floor.
    Step(100);
    EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.05f);
    RaycastHit hit;
    // The ray comes down at (3, 3), clear of the ball at the origin but inside the floor, which
    // reaches 5 units each way.
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider, floor);
}

TEST(CollisionMeshTest, JsonErrorsNameTheirPlace) {
    struct Case {
        const char* json;
        const char* pointer;  // nullptr: loads
    };
    // With a single vertex only index 0 is valid, so both 5 and -1 are reported at their own place
    // in the list. Two indices make no whole triangle, so there the list itself is named.
    const Case cases[] = {
        {R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,2]})", nullptr},
        {R"([1, 2])", ""},
        {R"({"triangles": []})", ""},  // missing "vertices"
        {R"({"vertices": [[0,0]], "triangles": []})", "/vertices/0"},
        {R"({"vertices": [[0,0,0]], "triangles": [0, 0, 5]})", "/triangles/2"},
        {R"({"vertices": [[0,0,0]], "triangles": [0, -1, 0]})", "/triangles/1"},
        {R"({"vertices": [[0,0,0]], "triangles": [0, 0]})", "/triangles"},
    };
    for (const Case& c : cases) {
        std::string pointer, error;
        FieldReader::Hooks hooks;
        hooks.error = [&](const std::string& p, const std::string& what) {
            // Only the first error is kept, so that a follow-on error cannot replace the place
            // where the trouble began.
            if (error.empty()) {
                pointer = p;
                error = what;
            }
        };
        auto mesh = CollisionMesh::FromJson(nlohmann::json::parse(c.json), hooks);
        if (!c.pointer) {
            ASSERT_NE(mesh, nullptr) << error;
            EXPECT_EQ(mesh->TriangleCount(), 1u);
        } else {
            EXPECT_EQ(mesh, nullptr) << c.json;
            EXPECT_EQ(pointer, c.pointer) << c.json;
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
