// Transforms: world/local placement, the Euler convention, reparenting, look-at and look-ups.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Core.h"

namespace {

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
    EXPECT_TRUE(Near(child.transform().LocalPosition(), {10, 0, 1}));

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
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().Parent(), nullptr);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "descendant"));
}

TEST_F(TransformTest, LookAtAndRotate) {
    GameObject& go = engine.CreateObject("Eye");
    go.transform().SetPosition({0, 0, 0});
    go.transform().LookAt(glm::vec3(5, 0, 0));
    EXPECT_TRUE(Near(go.transform().Forward(), {1, 0, 0}));
    go.transform().Rotate({0, 90, 0});
    EXPECT_TRUE(Near(go.transform().Forward(), {0, 0, -1}));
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
    EXPECT_EQ(a1.GetComponentInParent<Tag>()->id, 2);
}

}  // namespace
