// Trigger contacts: who hears of an overlap, when it starts and ends, and in what order.
#include "PhysicsFixture.h"

namespace {

enum class BodyKind { None, Kinematic, Dynamic };

struct ContactCase {
    const char* name;
    bool aTrigger;
    BodyKind aBody;
    bool bTrigger;
    BodyKind bBody;
    bool layersInteract;
    bool reported;
};

class TriggerCombinationTest : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(TriggerCombinationTest, ReportsStartAndEndOnlyWhenTheRulesAllow) {
    const ContactCase& c = GetParam();
    GameObject& a = Box("A", {0, 0, 0}, glm::vec3(1.0f), c.aTrigger, 8);
    GameObject& b = Box("B", {5, 0, 0}, glm::vec3(1.0f), c.bTrigger, 10);
    if (c.aBody != BodyKind::None)
        Body(a, c.aBody == BodyKind::Kinematic);
    if (c.bBody != BodyKind::None)
        Body(b, c.bBody == BodyKind::Kinematic);
    if (!c.layersInteract)
        world->SetLayersInteract(8, 10, false);
    Step();
    EXPECT_EQ(Take(), Lines{});

    b.transform().SetPosition({0.6f, 0, 0});
    Step();
    const Lines entered = Take();
    b.transform().SetPosition({5, 0, 0});
    Step();
    const Lines exited = Take();
    if (c.reported) {
        EXPECT_EQ(entered, (Lines{"A enter B", "B enter A"}));
        EXPECT_EQ(exited, (Lines{"A exit B", "B exit A"}));
    } else {
        EXPECT_EQ(entered, Lines{});
        EXPECT_EQ(exited, Lines{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerCombinationTest,
    ::testing::Values(
        ContactCase{"TriggerWithBodyVsStaticSolid", true, BodyKind::Kinematic, false, BodyKind::None, true,
                    true},
        ContactCase{"StaticTriggerVsDynamicBody", true, BodyKind::None, false, BodyKind::Dynamic, true, true},
        ContactCase{"TriggerVsTriggerOneKinematic", true, BodyKind::None, true, BodyKind::Kinematic, true,
                    true},
        ContactCase{"TriggerVsTriggerNoBody", true, BodyKind::None, true, BodyKind::None, true, false},
        ContactCase{"TriggerVsSolidNoBody", true, BodyKind::None, false, BodyKind::None, true, false},
        ContactCase{"SolidVsSolidNeverReports", false, BodyKind::Kinematic, false, BodyKind::None, true,
                    false},
        ContactCase{"LayersThatDoNotInteract", true, BodyKind::Kinematic, true, BodyKind::Kinematic, false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DisablingOrDeactivatingDuringAnOverlapEndsItAtTheNextStep) {
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(2.0f), true);
    GameObject& player = Box("Player", {0, 0, 0});
    Body(player, true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));

    // A disabled collider: its own object's components still hear the end, like the other side.
    zone.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Take(), Lines{}) << "nothing is reported outside a step";
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone"}));
    Step();
    EXPECT_EQ(Take(), Lines{});

    // Enabled again, the zone counts as registered after the player: the player hears first.
    zone.GetComponent<BoxCollider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Player enter Zone", "Zone enter Player"}));

    // A deactivated object's components are off: only the other side hears the end.
    player.SetActive(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone exit Player"}));
    player.SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));
}

TEST_F(PhysicsTest, DeactivatedAndReactivatedElsewhereInOneFrameIsANewContact) {
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(2.0f), true);
    Body(zone, true);
    GameObject& coin = Box("Coin", {0, 0, 0});
    Step();
    Take();
    // A pool hands the same object out again at once, still inside the zone.
    coin.SetActive(false);
    coin.SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone exit Coin", "Coin exit Zone", "Zone enter Coin", "Coin enter Zone"}));
}

TEST_F(PhysicsTest, DestroyingDuringAnOverlapTellsTheOtherSideAtOnce) {
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(2.0f), true);
    Body(zone, true);
    GameObject& enemy = Box("Enemy", {0.5f, 0, 0});
    Step();
    Take();
    engine.Destroy(enemy);
    engine.Tick(0.001f);  // a frame without a step: the destroy happens at its end
    EXPECT_EQ(Take(), (Lines{"Zone exit Enemy"}));
    EXPECT_EQ(world->ContactCount(), 0u);
    Step(2);
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(PhysicsTest, RemovingTheRigidbodyEndsContactsThatNeededIt) {
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(2.0f), true);
    Box("Wall", {0.5f, 0, 0});
    Rigidbody& rb = Body(zone, true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone enter Wall", "Wall enter Zone"}));
    engine.Destroy(rb);
    Step();  // the body goes at the end of this frame, after its step
    EXPECT_EQ(Take(), Lines{});
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone exit Wall", "Wall exit Zone"}));
}

// Deactivates whatever enters it, the way an enemy dies on a saber hit.
class Killer : public Component {
public:
    void OnTriggerEnter(Collider& other) override {
        if (other.Layer() == 10)
            other.gameObject().SetActive(false);
    }
};

TEST_F(PhysicsTest, HandlersMayDeactivateOthersDuringDelivery) {
    GameObject& saber = Box("Saber", {0, 0, 0}, glm::vec3(1.0f), true, 11);
    Body(saber, true);
    saber.AddComponent<Killer>();
    Box("Enemy", {0.2f, 0, 0}, glm::vec3(1.0f), true, 10);
    GameObject& detector = Box("Detector", {0.4f, 0, 0}, glm::vec3(1.0f), true, 12);
    Body(detector, true);
    Step();
    // Saber (registered first) meets the enemy first and deactivates it; the enemy's later contact
    // with the detector of the same step never starts, so the detector gets neither start nor end.
    EXPECT_EQ(Take(), (Lines{"Saber enter Enemy", "Saber enter Detector", "Detector enter Saber"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"Saber exit Enemy"}));
}

TEST_F(PhysicsTest, ContactsOfOneStepArriveInRegistrationOrder) {
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(10.0f), true);
    Body(zone, true);
    for (const char* name : {"C1", "C2", "C3", "C4"})
        Box(name, {20, 0, 0});
    Step();
    // Move them in in reverse: the reports still follow the order the colliders were enabled in.
    for (const char* name : {"C4", "C3", "C2", "C1"})
        engine.ActiveScene()->Find(name)->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone enter C1", "C1 enter Zone", "Zone enter C2", "C2 enter Zone",
                             "Zone enter C3", "C3 enter Zone", "Zone enter C4", "C4 enter Zone"}));
}

TEST_F(PhysicsTest, CollidersFollowTheirParentAndScale) {
    GameObject& player = engine.CreateObject("Player");
    Body(player, true);
    GameObject& detector = Box("Detector", {0, 0, 0}, glm::vec3(1.0f), true);
    detector.transform().SetParent(&player.transform());
    Box("Enemy", {3, 0, 0});
    Step();
    EXPECT_EQ(Take(), Lines{});
    player.transform().SetLocalScale(glm::vec3(6.0f));  // the 1-unit box becomes 6 units wide
    Step();
    EXPECT_EQ(Take(), (Lines{"Detector enter Enemy", "Enemy enter Detector"}));
    player.transform().SetLocalScale(glm::vec3(1.0f));
    player.transform().SetPosition({3, 0, 0});
    Step();
    EXPECT_EQ(Take(), Lines{}) << "moved by code, still overlapping";
    player.transform().SetPosition({-3, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"Detector exit Enemy", "Enemy exit Detector"}));
}

// A collider is synced only when its placement changed: a change two levels up, or a new parent,
// must still move it (for queries at once, for contacts at the next step).
TEST_F(PhysicsTest, CollidersMovedOnlyThroughAnAncestorOrANewParentAreFoundWhereTheyAreNow) {
    GameObject& holder = engine.CreateObject("Holder");
    Body(holder, true);
    GameObject& arm = engine.CreateObject("Arm", &holder.transform());
    GameObject& blade = Box("Blade", {0, 0, 0}, glm::vec3(1.0f), true);
    blade.transform().SetParent(&arm.transform());
    Box("Target", {10, 0, 0});
    GameObject& stand = engine.CreateObject("Stand");
    stand.transform().SetPosition({0, 0, -10});
    Step();
    EXPECT_EQ(Take(), Lines{});

    holder.transform().SetPosition({10, 0, 0});
    EXPECT_EQ(arm.transform().Position(), glm::vec3(10, 0, 0));  // the arm read, the blade not yet
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({10, 5, 0}, {0, -1, 0}, 10.0f, hit, LayerMask::kAll, true));
    EXPECT_EQ(&hit.collider->gameObject(), &blade);
    Step();
    EXPECT_EQ(Take(), (Lines{"Blade enter Target", "Target enter Blade"}));

    blade.transform().SetParent(&stand.transform(), false);  // same local values, another place
    ASSERT_TRUE(world->Raycast({0, 5, -10}, {0, -1, 0}, 10.0f, hit, LayerMask::kAll, true));
    EXPECT_EQ(&hit.collider->gameObject(), &blade);
    Step();
    EXPECT_EQ(Take(), (Lines{"Blade exit Target", "Target exit Blade"}));
}

TEST_F(PhysicsTest, ABodyMovingHalfAUnitAFrameDoesNotPassThroughATrigger) {
    Box("Gate", {10, 0, 0}, glm::vec3(1.0f), true);
    // A small dynamic body at 30 units per second: 0.5 units per 1/60 s frame.
    GameObject& ball = Sphere("Ball", {0, 0, 0}, 0.05f);
    Body(ball, false).SetVelocity({30, 0, 0});
    for (int i = 0; i < 60; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_GT(ball.transform().Position().x, 20.0f);
    EXPECT_EQ(Take(), (Lines{"Gate enter Ball", "Ball enter Gate", "Gate exit Ball", "Ball exit Gate"}));

    // Moved by code three units a step, it is swept: the contact starts and ends one step apart.
    GameObject& blade = Sphere("Blade", {0, 0, 5}, 0.05f, true);
    Body(blade, true);
    Box("Enemy", {10, 0, 5}, glm::vec3(1.0f));
    Step();
    for (int i = 1; i <= 8; ++i) {
        blade.transform().SetPosition({3.0f * static_cast<float>(i), 0, 5});
        Step();
    }
    EXPECT_EQ(Take(),
              (Lines{"Blade enter Enemy", "Enemy enter Blade", "Blade exit Enemy", "Enemy exit Blade"}));
}

TEST_F(PhysicsTest, SceneChangeReportsNothing) {
    engine.AddSceneToBuild(0, "Game", [](Scene&) {});
    GameObject& zone = Box("Zone", {0, 0, 0}, glm::vec3(2.0f), true);
    Body(zone, true);
    Box("Wall", {0, 0, 0});
    Step();
    Take();
    engine.LoadScene(0);
    Step(2);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(world->ColliderCount(), 0u);
}

TEST(PhysicsWithoutWorld, CollidersDoNothingAndLogNothing) {
    MemoryLogSink sink;
    Engine engine;
    engine.CreateEmptyScene();
    GameObject& go = engine.CreateObject("Lonely");
    auto* box = go.AddComponent<BoxCollider>();
    go.AddComponent<Rigidbody>();
    for (int i = 0; i < 3; ++i)
        engine.Tick(0.02f);
    EXPECT_FALSE(box->IsInWorld());
    EXPECT_NEAR(box->WorldBounds().extents.x, 0.5f, 1e-6f) << "bounds work without a world";
    go.SetActive(false);
    engine.Destroy(go);
    engine.Tick(0.02f);
    EXPECT_TRUE(sink.lines.empty());
}

}  // namespace

// Objects that have not moved for a while are left out of the broadphase updates: moved again by
// code, they must be found where they are now, by contacts and by queries alike.
TEST_F(PhysicsTest, ObjectsAtRestForLongAreStillFoundWhereTheyAreMoved) {
    GameObject& gate = Box("Gate", {0, 0, 0}, glm::vec3(1.0f), true);  // no body: never simulated
    GameObject& probe = Sphere("Probe", {20, 0, 0}, 0.4f);
    Body(probe, true);
    Step(10);
    EXPECT_EQ(Take(), Lines{});

    gate.transform().SetPosition({20, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({20, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &gate) << "the gate's box, not the probe's";
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    Step();
    EXPECT_EQ(Take(), (Lines{"Gate enter Probe", "Probe enter Gate"}));

    probe.transform().SetPosition({-20, 0, 0});
    Step(10);
    EXPECT_EQ(Take(), (Lines{"Gate exit Probe", "Probe exit Gate"}));
    EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hit)) << "nothing left at the start";

    probe.transform().SetPosition({20.3f, 0, 0});  // the gate rested ten steps: the probe finds it
    Step();
    EXPECT_EQ(Take(), (Lines{"Gate enter Probe", "Probe enter Gate"}));
}
