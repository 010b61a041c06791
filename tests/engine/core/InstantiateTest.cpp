// Instantiate copies a tree, remaps references inside it, keeps references outside it, and places it.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Core.h"

namespace {

// Copies object trees with Engine::Instantiate and checks the references, fields, active state and
// placement of the copy. Linker holds references that a test can aim inside or outside the copied
// tree, and its VisitFields declares what a copy takes over. The undeclared awakeCount shows how
// often Awake ran on that one instance. The fixture opens an empty scene first, and the tests
// create their objects in it.
struct Linker : Component {
    Ref<Transform> target;
    Ref<GameObject> outside;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> list;
    float speed = 1.0f;
    int awakeCount = 0;
    // The base call keeps Component's own fields in the visit. A member not named here starts from
    // its initialiser in a copy.
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("target", target);
        v.Field("outside", outside);
        v.Field("peer", peer);
        v.Field("list", list);
        v.Field("speed", speed);
    }
    void Awake() override { ++awakeCount; }
};

// Compares each axis with a tolerance of 0.0001, because rotations and parent scales bring
// rounding.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class InstantiateTest : public ::testing::Test {
protected:
    InstantiateTest() { engine.CreateEmptyScene(); }
    Engine engine;
};

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointAtTheCopy) {
    GameObject& outsider = engine.CreateObject("Outsider");
    GameObject& root = engine.CreateObject("Enemy");
    GameObject& hand = engine.CreateObject("Hand", &root.transform());
    auto* a = root.AddComponent<Linker>();
    auto* b = hand.AddComponent<Linker>();
    a->target = &hand.transform();
    a->outside = &outsider;
    a->peer = b;
    // One entry lies inside the tree and one outside, so each element has to be decided by itself.
    a->list = {&hand, &outsider};
    a->speed = 7.5f;
    // The two peers form a loop between root and child, so neither copied component can have its
    // references settled before the other exists.
    b->peer = a;

    GameObject& copy = engine.Instantiate(root);
    EXPECT_EQ(copy.Name(), "Enemy(Clone)");
    auto* ca = copy.GetComponent<Linker>();
    Transform* copyHand = copy.transform().Find("Hand");
    ASSERT_NE(copyHand, nullptr);
    auto* cb = copyHand->gameObject().GetComponent<Linker>();
    EXPECT_EQ(ca->target.Get(), copyHand);
    EXPECT_EQ(ca->peer.Get(), cb);
    EXPECT_EQ(cb->peer.Get(), ca);
    EXPECT_EQ(ca->outside.Get(), &outsider);
    ASSERT_EQ(ca->list.size(), 2u);
    EXPECT_EQ(ca->list[0].Get(), &copyHand->gameObject());
    EXPECT_EQ(ca->list[1].Get(), &outsider);
    EXPECT_EQ(ca->speed, 7.5f);
    EXPECT_EQ(ca->awakeCount, 1) << "undeclared state starts fresh; creation ran once";
}

TEST_F(InstantiateTest, InactiveTemplateGivesInactiveCopyWithoutCreationSteps) {
    auto templates = Engine::CreateTemplateScene("Templates");
    GameObject& t = templates->CreateObject("Bullet");
    auto* l = t.AddComponent<Linker>();
    EXPECT_EQ(l->awakeCount, 0) << "templates never run";
    // The copy takes over the inactive state, which holds Awake back until SetActive(true).
    t.SetActive(false);
    GameObject& copy = engine.Instantiate(t);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_EQ(copy.GetComponent<Linker>()->awakeCount, 0);
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<Linker>()->awakeCount, 1);
    EXPECT_EQ(copy.GetScene(), engine.ActiveScene());
}

TEST_F(InstantiateTest, PlacementWithAndWithoutParent) {
    GameObject& parent = engine.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale(glm::vec3(2.0f));
    GameObject& original = engine.CreateObject("Marker");
    original.transform().SetPosition({1, 2, 3});

    // With false the local values are kept: (1, 2, 3) doubled by the parent's scale and moved by
    // 10 on X gives (12, 4, 6).
    GameObject& local = engine.Instantiate(original, &parent.transform(), false);
    EXPECT_TRUE(Near(local.transform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(local.transform().Position(), {12, 4, 6}));

    // With true the world placement is kept, so the copy's local scale has to become 0.5 to cancel
    // the parent's 2.
    GameObject& world = engine.Instantiate(original, &parent.transform(), true);
    EXPECT_TRUE(Near(world.transform().Position(), {1, 2, 3}));
    EXPECT_TRUE(Near(world.transform().LossyScale(), {1, 1, 1}));

    GameObject& at = engine.Instantiate(original, {5, 5, 5}, Math::EulerToQuat({0, 90, 0}));
    EXPECT_TRUE(Near(at.transform().Position(), {5, 5, 5}));
    EXPECT_TRUE(Near(at.transform().Forward(), {1, 0, 0}));
}

}  // namespace
