// Rigid bodies: impulses, gravity, write-back, teleports, kinematic switches and joints.
#include <glm/gtc/epsilon.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSettings.h"

namespace {

// Checks rigid bodies by giving them impulses, settings or joints, stepping the fixture's world
// and comparing the transforms and velocities with values worked out by hand. One step is 0.02 s.
// Forces change the velocity as soon as they are added, while poses are written back to the
// transforms by a step, so a test steps before it reads a position. The last test follows
// colliders and bodies through being disabled, changed, enabled again and destroyed.
TEST_F(PhysicsTest, ImpulsesGiveTheVelocityTheMassCalls) {
    struct Case {
        float mass;
        glm::vec3 impulse;
        ForceMode mode;
        glm::vec3 velocity;
    };
    // An impulse is divided by the mass, 100 / 2 = 50 and (1, 2, 0) / 0.5 = (2, 4, 0); a
    // VelocityChange is not, so 4 kg still gets 3.
    const Case cases[] = {
        {2.0f, {0, 0, 100}, ForceMode::Impulse, {0, 0, 50}},
        {0.5f, {1, 2, 0}, ForceMode::Impulse, {2, 4, 0}},
        {4.0f, {3, 0, 0}, ForceMode::VelocityChange, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        GameObject& go = Sphere("Child", {0, 0, 0}, 0.5f);
        Rigidbody& rb = Body(go, false, false, c.mass);
        Step();
        rb.AddForce(c.impulse, c.mode);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(rb.Velocity(), c.velocity, 1e-4f)))
            << "at once, mass " << c.mass;
        const glm::vec3 before = go.transform().Position();
        Step();
        EXPECT_TRUE(glm::all(glm::epsilonEqual(rb.Velocity(), c.velocity, 1e-3f)))
            << "kept without drag or gravity";
        // One step moves the body by velocity times 0.02 s, so 50 units per second give 1 unit.
        EXPECT_TRUE(
            glm::all(glm::epsilonEqual(go.transform().Position() - before, c.velocity * 0.02f, 1e-3f)));
        // Every case starts at the origin, so the old sphere must be gone before the next one is
        // placed there.
        engine.Destroy(go);
        Step();
    }
}

TEST_F(PhysicsTest, AngularImpulseSpinsByTheInverseInertia) {
    GameObject& go = Box("Weapon", {0, 0, 0});
    Rigidbody& rb = Body(go, false, false, 6.0f);
    Step();
    // A unit cube of 6 kg: I = m (1² + 1²) / 12 = 1 about every axis.
    EXPECT_NEAR(rb.InverseInertia().x, 1.0f, 0.05f);
    // With an inverse inertia of 1, a torque impulse of 3 gives 3 radians per second.
    rb.AddTorque({0, 3, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.AngularVelocity().y, 3.0f, 0.15f);
    Step(5);
    // Five steps at 3 radians per second are 0.3 radians, about 17 degrees, which leaves room for
    // some damping above the 10 asked for.
    EXPECT_GT(std::abs(go.transform().EulerAngles().y - 0.0f), 10.0f) << "the pose is written back, rotated";
}

TEST_F(PhysicsTest, DroppedWeaponFallsAndLandsOnTheFloor) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& weapon = Box("Weapon", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody& rb = Body(weapon, true);
    Step(10);
    EXPECT_FLOAT_EQ(weapon.transform().Position().y, 3.0f) << "held: kinematic, no gravity";
    rb.isKinematic = false;
    rb.useGravity = true;
    rb.AddForce({0, 3, 5}, ForceMode::Impulse);
    EXPECT_NEAR(rb.Velocity().z, 5.0f, 1e-4f) << "the impulse counts although the switch applies at the step";
    Step(150);
    // The weapon is 0.5 high, so its centre rests 0.25 above the floor's top at 0.
    EXPECT_NEAR(weapon.transform().Position().y, 0.25f, 0.05f) << "resting on the floor";
    EXPECT_GT(weapon.transform().Position().z, 1.0f);
}

TEST_F(PhysicsTest, MovingADynamicBodyByCodeTeleportsIt) {
    GameObject& go = Sphere("Enemy", {0, 0, 0}, 0.5f);
    Rigidbody& rb = Body(go, false);
    rb.SetVelocity({1, 0, 0});
    Step();
    go.transform().SetPosition({10, 0, 0});
    Step();
    // The body starts again from 10 and keeps its velocity: 10 + 1 * 0.02 = 10.02.
    EXPECT_NEAR(go.transform().Position().x, 10.02f, 1e-4f);
}

TEST_F(PhysicsTest, CollisionMatrixFromSettingsKeepsLayersApart) {
    GameObject& settings = engine.CreateObject("Physics");
    auto* s = settings.AddComponent<PhysicsSettings>();
    s->ignoredLayerPairs = {{10, 12}};
    s->gravity = {0, -20, 0};
    s->Apply();
    // The pair was given as 10, 12 and is asked for as 12, 10: the order of the layers must not
    // matter.
    EXPECT_FALSE(world->LayersInteract(12, 10));
    EXPECT_TRUE(world->LayersInteract(10, 10));
    EXPECT_EQ(world->Gravity(), glm::vec3(0, -20, 0));
    // A body on layer 10 falls through a floor on layer 12.
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false, 12);
    GameObject& ball = Sphere("Ball", {0, 1, 0}, 0.25f, false, 10);
    Body(ball, false, true);
    // One second at a gravity of 20 is a fall of about 10 units; a floor that held the ball would
    // stop it at 0.25.
    Step(50);
    EXPECT_LT(ball.transform().Position().y, -2.0f);
}

TEST_F(PhysicsTest, HingeHoldsTwoLimbsTogetherWhileTheyFall) {
    GameObject& upper = Box("UpperArm", {0, 5, 0}, {1, 0.2f, 0.2f});
    GameObject& lower = Box("LowerArm", {1, 5, 0}, {1, 0.2f, 0.2f});
    Rigidbody& a = Body(upper, false, true);
    Body(lower, false, true);
    auto* hinge = lower.AddComponent<HingeJoint>();
    hinge->connectedBody = &a;
    // The anchor is in the lower arm's own space: 1 - 0.5 = 0.5, which is where the upper arm's
    // end lies.
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 0, 1};
    // A push along z on one arm alone would pull the two apart if the hinge did not hold.
    lower.GetComponent<Rigidbody>()->AddForce({0, 0, 1}, ForceMode::Impulse);
    Step(30);
    EXPECT_TRUE(hinge->IsActive());
    const glm::vec3 elbowOfLower = lower.transform().TransformPoint({-0.5f, 0, 0});
    const glm::vec3 elbowOfUpper = upper.transform().TransformPoint({0.5f, 0, 0});
    EXPECT_LT(glm::length(elbowOfLower - elbowOfUpper), 0.05f);
    EXPECT_LT(upper.transform().Position().y, 4.0f) << "both fell";
    // Only the body component goes; the arm and its hinge live on, and the hinge must notice that
    // it has lost a body.
    engine.Destroy(*lower.GetComponent<Rigidbody>());  // the collapse removes a body
    Step(2);
    EXPECT_FALSE(hinge->IsActive());
}

}  // namespace

// Disabling keeps a collider's shape and a body's Bullet body for the next enable (pooled objects):
// enabled again, it must collide with that shape, or with the one it has now if it changed while
// away, and going away for good while disabled must free what was kept.
TEST_F(PhysicsTest, ObjectsEnabledAgainCollideWithTheirKeptShapeOrTheShapeTheyHaveNow) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = Box("Crate", {0, 3, 0}, glm::vec3(0.5f));
    Rigidbody& rb = Body(crate, false, true);
    GameObject& zone = Box("Zone", {5, 0.5f, 0}, glm::vec3(1.0f), true);
    Step(120);
    ASSERT_NEAR(crate.transform().Position().y, 0.25f, 0.05f);

    struct Case {
        const char* what;
        float size;    // of the crate when enabled again
        float restsAt;
    };
    // A crate rests at half its size, so a stale shape shows at once: the grown crate would settle
    // at 0.25 instead of 1.
    for (const Case c : {Case{"same shape", 0.5f, 0.25f}, Case{"grown while away", 2.0f, 1.0f},
                         Case{"back to the kept size", 0.5f, 0.25f}}) {
        crate.SetActive(false);
        crate.GetComponent<BoxCollider>()->size = glm::vec3(c.size);
        crate.transform().SetPosition({0, 3, 0});
        // The speed is cleared so that each drop starts from rest at height 3.
        rb.SetVelocity(glm::vec3(0.0f));
        Step();
        crate.SetActive(true);
        Step(120);
        EXPECT_NEAR(crate.transform().Position().y, c.restsAt, 0.05f) << c.what;
    }

    // Empties the contact log, so that the comparison below sees just what enabling the zone
    // brings.
    Take();
    zone.SetActive(false);
    // Centred at x = 5 and 11 wide, the zone spans -0.5 to 10.5 and takes in the crate at 0; at
    // its first size it began at 4.5.
    zone.GetComponent<BoxCollider>()->size = glm::vec3(11.0f);  // reaches the crate now
    Step();
    zone.SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Crate enter Zone", "Zone enter Crate"}));

    // The counts are compared right after SetActive with no step between, so disabling must take
    // the parts out of the world at once, even though they are kept.
    const size_t colliders = world->ColliderCount(), bodies = world->BodyCount();
    crate.SetActive(false);
    EXPECT_EQ(world->ColliderCount(), colliders - 1);
    EXPECT_EQ(world->BodyCount(), bodies - 1);
    engine.Destroy(crate);  // what was kept for it goes too (the sanitizer build sees a leak otherwise)
    Step(2);
    EXPECT_EQ(Take(), Lines{"Zone exit Crate"}) << "the zone hears the end, the crate's own parts are off";
}
