// Transforms: world/local placement, the Euler convention, reparenting, look-at and look-ups.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"

namespace {

// Sets transforms through their local and world setters and compares what is read back with values
// worked out by hand, within a small tolerance because matrix and quaternion math rounds. Forward
// is +Z, up is +Y, and angles are in degrees. The fixture opens an empty scene for each test. The
// last test has no fixed values: it makes random changes to a small tree and recomputes the
// expected world values from the local ones up the parent chain.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

class TransformTest : public ::testing::Test {
protected:
    TransformTest() { engine.CreateEmptyScene(); }
    Engine engine;
};

TEST_F(TransformTest, EulerConventionAndAxes) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 up;
    };
    // In the last row pitch acts before yaw: 30 degrees of pitch turns forward to (0, -0.5,
    // 0.866), and 45 degrees of yaw then splits 0.866 evenly, 0.866 * 0.7071 = 0.6124 on X and Z.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // yaw turns forward to the right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll
        {{30, 45, 0}, {0.612372f, -0.5f, 0.612372f}, {0.353553f, 0.866025f, 0.353553f}},
    };
    GameObject& go = engine.CreateObject("Node");
    for (const Case& c : cases) {
        go.transform().SetEulerAngles(c.euler);
        EXPECT_TRUE(Near(go.transform().Forward(), c.forward))
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_TRUE(Near(go.transform().Up(), c.up)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        // Different angles can describe one rotation, above all at a pitch of 90 degrees, so the
        // resulting direction is compared and not the numbers.
        EXPECT_TRUE(Near(Math::EulerToQuat(go.transform().EulerAngles()) * glm::vec3(0, 0, 1), c.forward))
            << "Euler angles read back describe the same rotation";
    }
}

TEST_F(TransformTest, ParentingKeepsWorldOrLocalPlacement) {
    GameObject& parent = engine.CreateObject("Parent");
    parent.transform().SetPosition({0, 0, 10});
    parent.transform().SetEulerAngles({0, 90, 0});
    GameObject& child = engine.CreateObject("Child");
    child.transform().SetPosition({1, 0, 0});

    child.transform().SetParent(&parent.transform(), true);
    EXPECT_TRUE(Near(child.transform().Position(), {1, 0, 0}));
    // The parent's yaw maps a local (x, y, z) to the world offset (z, y, -x). The child lies at
    // (1, 0, 0) - (0, 0, 10) = (1, 0, -10) from the parent, so its local position is (10, 0, 1).
    EXPECT_TRUE(Near(child.transform().LocalPosition(), {10, 0, 1}));

    // With false the local values stay as they are, and without a parent they become the world
    // position.
    child.transform().SetParent(nullptr, false);
    EXPECT_TRUE(Near(child.transform().Position(), {10, 0, 1}));

    child.transform().SetParent(&parent.transform(), false);
    EXPECT_TRUE(Near(child.transform().Position(), {1, 0, 0}));  // local (10,0,1) turned by 90° about Y
    EXPECT_EQ(parent.transform().Find("Child"), &child.transform());
    EXPECT_EQ(engine.ActiveScene()->Find("Parent/Child"), &child);
}

TEST_F(TransformTest, ReparentingUnderOwnDescendantIsRefused) {
    MemoryLogSink sink;
    GameObject& a = engine.CreateObject("A");
    GameObject& b = engine.CreateObject("B", &a.transform());
    // Accepting this would close a loop between A and B, and a walk up the parents would never
    // end. The refusal leaves A a root.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().Parent(), nullptr);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "descendant"));
}

TEST_F(TransformTest, LookAtAndRotate) {
    GameObject& go = engine.CreateObject("Eye");
    go.transform().SetPosition({0, 0, 0});
    go.transform().LookAt(glm::vec3(5, 0, 0));
    EXPECT_TRUE(Near(go.transform().Forward(), {1, 0, 0}));
    // The yaw adds to the one from LookAt, 180 degrees in total, so forward goes from +X to -Z.
    go.transform().Rotate({0, 90, 0});
    EXPECT_TRUE(Near(go.transform().Forward(), {0, 0, -1}));
    // glm::quat takes w first, so this is the identity rotation.
    go.transform().SetRotation(glm::quat(1, 0, 0, 0));
    go.transform().Rotate({90, 0, 0}, Space::World);
    EXPECT_TRUE(Near(go.transform().Forward(), {0, -1, 0}));
}

TEST_F(TransformTest, ComponentLookupInHierarchyOrder) {
    struct Tag : Component {
        int id = 0;
    };
    GameObject& root = engine.CreateObject("Root");
    GameObject& a = engine.CreateObject("A", &root.transform());
    GameObject& a1 = engine.CreateObject("A1", &a.transform());
    GameObject& b = engine.CreateObject("B", &root.transform());
    a.AddComponent<Tag>()->id = 1;
    a1.AddComponent<Tag>()->id = 2;
    b.AddComponent<Tag>()->id = 3;
    // Without the second argument inactive objects are skipped, so only the list called all
    // contains a1. Its order is depth first, A, A1, B, which gives the ids 1, 2, 3.
    a1.SetActive(false);
    std::vector<Tag*> active, all;
    root.GetComponentsInChildren(active);
    root.GetComponentsInChildren(all, true);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]->id, 1);
    EXPECT_EQ(active[1]->id, 3);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Tag>()->id, 1);
    // The search begins at the object itself and finds a1's own tag, although a1 is inactive.
    EXPECT_EQ(a1.GetComponentInParent<Tag>()->id, 2);
}

// World values are kept between changes. Random changes anywhere in a small tree (local setters,
// world setters, rotations, re-parenting), each followed by reads of random nodes: every read must
// equal the chain walked from the local values, and a node whose placement version is unchanged
// since a read must read the same.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAboveAndBelow) {
    std::vector<Transform*> nodes;
    nodes.push_back(&engine.CreateObject("Root").transform());
    // The parent index (i - 1) / 2 builds a binary tree: 1 and 2 under 0, 3 and 4 under 1, 5 and 6
    // under 2, 7 under 3.
    for (int i = 1; i < 8; ++i)
        nodes.push_back(&engine.CreateObject("N" + std::to_string(i), nodes[(i - 1) / 2]).transform());
    // Gives the expected values using local values alone, so an outdated kept value cannot slip
    // into the comparison. The rotation is multiplied separately because the matrix also contains
    // scale.
    const auto walked = [](const Transform& t) {
        glm::mat4 m = t.LocalMatrix();
        glm::quat r = t.LocalRotation();
        for (const Transform* p = t.Parent(); p; p = p->Parent()) {
            m = p->LocalMatrix() * m;
            r = p->LocalRotation() * r;
        }
        return std::pair{m, glm::normalize(r)};
    };
    struct Seen {
        // All bits set stands for a node not read yet, so its first read is not compared with the
        // zero matrix.
        uint64_t version = ~uint64_t{0};
        glm::mat4 matrix{0.0f};
    };
    std::vector<Seen> seen(nodes.size());
    // The fixed seed repeats the same changes on each run, so the step in a failure message can be
    // reached again.
    Random random(7);
    const auto pick = [&]() -> Transform& { return *nodes[random.NextRange(0, static_cast<int>(nodes.size()))]; };
    const auto v3 = [&] { return glm::vec3(random.NextRange(-3.0f, 3.0f), random.NextRange(-3.0f, 3.0f),
                                           random.NextRange(-3.0f, 3.0f)); };
    for (int step = 0; step < 2000; ++step) {
        Transform& t = pick();
        switch (random.NextRange(0, 7)) {
            case 0: t.SetLocalPosition(v3()); break;
            case 1: t.SetLocalEulerAngles(v3() * 30.0f); break;
            case 2: t.SetLocalScale(glm::vec3(random.NextRange(0.8f, 1.25f))); break;
            // The scale is equal on all axes, so rotated parents bring no shear, and it stays near
            // 1 to suit the fixed tolerances below.
            case 3: t.SetPosition(v3()); break;
            case 4: t.Rotate(v3() * 10.0f, random.NextRange(0, 2) ? Space::Self : Space::World); break;
            case 5: t.SetParent(&pick(), random.NextRange(0, 2) == 1); break;  // refused when a descendant
            case 6: t.SetParent(t.Parent() ? t.Parent()->Parent() : nullptr); break;
        }
        // The nodes read are picked apart from the one changed, so some go unread through several
        // changes and a missed update above them can still show up later.
        for (int r = 0; r < 3; ++r) {
            const size_t i = static_cast<size_t>(random.NextRange(0, static_cast<int>(nodes.size())));
            const Transform& n = *nodes[i];
            const auto [matrix, rotation] = walked(n);
            ASSERT_TRUE(glm::all(glm::epsilonEqual(n.Position(), glm::vec3(matrix[3]), 1e-3f))) << "step " << step;
            ASSERT_LT(glm::length(n.LocalToWorldMatrix()[0] - matrix[0]), 1e-3f) << "step " << step;
            ASSERT_LT(glm::length(n.LocalToWorldMatrix()[2] - matrix[2]), 1e-3f) << "step " << step;
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // dot product of equal unit quaternions is 1.
            ASSERT_GT(std::abs(glm::dot(n.Rotation(), rotation)), 1.0f - 1e-4f) << "step " << step;
            ASSERT_TRUE(Near(glm::vec3(n.WorldToLocalMatrix() * glm::vec4(n.Position(), 1.0f)), glm::vec3(0.0f),
                             1e-3f)) << "step " << step;
            if (n.PlacementVersion() == seen[i].version) {
                // Compared exactly, without a tolerance, because an unchanged version promises the
                // very same matrix.
                ASSERT_EQ(n.LocalToWorldMatrix(), seen[i].matrix) << "unchanged version, other placement: step "
                                                                  << step;
            }
            seen[i] = {n.PlacementVersion(), n.LocalToWorldMatrix()};
        }
    }
}

}  // namespace
