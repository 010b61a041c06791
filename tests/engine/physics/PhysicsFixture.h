/*
 * Gives each physics test its own engine with a PhysicsWorld and an empty scene, plus short ways
 * to place colliders, add bodies and run fixed steps. Objects made by Box or Sphere also get a
 * ContactRecorder that writes into the fixture's shared log, so the lines stand in the order the
 * contacts were delivered. A test usually moves something, calls Step, and then compares what Take
 * returns.
 */
#pragma once
// A small world for physics tests: an engine with a PhysicsWorld, helpers to make colliders, and a
// component that records the contacts its object hears of.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// Writes "<own object> enter <other object>" lines into a shared log.
class ContactRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other) {
        if (log)
            log->push_back(gameObject().Name() + " " + what + " " + other.gameObject().Name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        // The engine owns the world; this pointer only borrows it for direct calls such as Raycast
        // or ContactCount.
        world = &engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.CreateEmptyScene();
    }

    GameObject& Box(const std::string& name, const glm::vec3& position,
                    const glm::vec3& size = glm::vec3(1.0f), bool trigger = false, int layer = 0) {
        GameObject& go = engine.CreateObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(position);
        auto* box = go.AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        Record(go);
        return go;
    }
    GameObject& Sphere(const std::string& name, const glm::vec3& position, float radius, bool trigger = false,
                       int layer = 0) {
        GameObject& go = engine.CreateObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(position);
        auto* s = go.AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        Record(go);
        return go;
    }
    // Gravity is off by default, so a dynamic body does not fall out of the overlap a test has set
    // up.
    Rigidbody& Body(GameObject& go, bool kinematic, bool gravity = false, float mass = 1.0f) {
        auto* rb = go.AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        rb->mass = mass;
        return *rb;
    }
    void Record(GameObject& go) { go.AddComponent<ContactRecorder>()->log = &log; }
    // One frame of exactly one fixed step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Tick(engine.GetTime().fixedDeltaTime);
    }
    // Handing the lines over also empties the log, so each comparison covers only what was
    // reported since the last Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;
