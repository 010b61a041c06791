// One fixed step with 1,000 moving kinematic trigger colliders and 200 dynamic bodies: our physics
// layer (sync from transforms, Bullet step, write-back, contact reports) against plain Bullet doing
// the same collision detection and simulation on the same shapes, placements and motion.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kTriggers = 1000;
constexpr int kBodies = 200;
constexpr float kStep = 0.02f;

// The same scene for both: triggers on a 40 × 25 grid, 1.6 apart, sliding back and forth;
// bodies (spheres) resting on a floor among them.
glm::vec3 TriggerPosition(int i, int step) {
    const float phase = static_cast<float>(step) * kStep * 2.0f + static_cast<float>(i);
    return {static_cast<float>(i % 40) * 1.6f + std::sin(phase) * 0.8f, 0.5f,
            static_cast<float>(i / 40) * 1.6f};
}
// Settles the bodies and warms the caches with the same motion as the measured steps. Out of line,
// so that a profile tells these steps (and the first, which registers everything) from the measured.
template <typename Step>
[[gnu::noinline]] void WarmUp(Step& step) {
    for (int i = 0; i < 20; ++i)
        step();
}

glm::vec3 BodyPosition(int i) {
    return {static_cast<float>(i % 20) * 3.2f + 0.8f, 0.5f, static_cast<float>(i / 20) * 4.0f + 0.8f};
}

void BM_OurLayerStep(benchmark::State& state) {
    Engine engine;
    PhysicsWorld& world = engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.CreateEmptyScene();
    auto& floor = engine.CreateObject("Floor");
    floor.transform().SetPosition({32, -0.5f, 20});
    floor.AddComponent<BoxCollider>()->size = {80, 1, 60};
    std::vector<Transform*> triggers;
    for (int i = 0; i < kTriggers; ++i) {
        GameObject& go = engine.CreateObject("Trigger");
        go.SetLayer(11);
        go.transform().SetPosition(TriggerPosition(i, 0));
        auto* box = go.AddComponent<BoxCollider>();
        box->size = glm::vec3(0.5f);
        box->isTrigger = true;
        go.AddComponent<Rigidbody>()->isKinematic = true;
        triggers.push_back(&go.transform());
    }
    for (int i = 0; i < kBodies; ++i) {
        GameObject& go = engine.CreateObject("Body");
        go.SetLayer(10);
        go.transform().SetPosition(BodyPosition(i));
        go.AddComponent<SphereCollider>()->radius = 0.5f;
        go.AddComponent<Rigidbody>();
    }
    int step = 0;
    const auto move = [&] {
        ++step;
        for (int i = 0; i < kTriggers; ++i)
            triggers[i]->SetPosition(TriggerPosition(i, step));
        world.FixedStep(kStep);
    };
    WarmUp(move);
    const size_t allocationsBefore = gAllocations.load();
    for (auto _ : state)
        move();
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
    state.counters["allocs/step"] = static_cast<double>(gAllocations.load() - allocationsBefore) /
                                    static_cast<double>(state.iterations());
}
BENCHMARK(BM_OurLayerStep)->Unit(benchmark::kMicrosecond);

void BM_PlainBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0, -9.81f, 0});
    btBoxShape floorShape({40, 0.5f, 30});
    btRigidBody floor(0, nullptr, &floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), {32, -0.5f, 20}));
    world.addRigidBody(&floor);
    std::vector<std::unique_ptr<btBoxShape>> boxShapes;
    std::vector<std::unique_ptr<btCollisionObject>> triggers;
    for (int i = 0; i < kTriggers; ++i) {
        boxShapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(boxShapes.back().get());
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(DISABLE_DEACTIVATION);
        const glm::vec3 p = TriggerPosition(i, 0);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        world.addCollisionObject(o.get());
        triggers.push_back(std::move(o));
    }
    btSphereShape sphere(0.5f);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i) {
        btVector3 inertia;
        sphere.calculateLocalInertia(1.0f, inertia);
        auto b = std::make_unique<btRigidBody>(1.0f, nullptr, &sphere, inertia);
        const glm::vec3 p = BodyPosition(i);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    int step = 0;
    const auto move = [&] {
        ++step;
        for (int i = 0; i < kTriggers; ++i) {
            const glm::vec3 p = TriggerPosition(i, step);
            triggers[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        }
        world.stepSimulation(kStep, 0, kStep);
    };
    WarmUp(move);
    int touching = 0;
    for (auto _ : state) {
        move();
        // The least a caller must do to learn of contacts: look at every manifold.
        touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                if (manifold->getContactPoint(p).getDistance() <= 0) {
                    ++touching;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(touching);
    }
    state.counters["contacts"] = touching;
    for (auto& b : bodies)
        world.removeRigidBody(b.get());
    for (auto& o : triggers)
        world.removeCollisionObject(o.get());
    world.removeRigidBody(&floor);
}
BENCHMARK(BM_PlainBulletStep)->Unit(benchmark::kMicrosecond);

// Bullet's objects (and ours that carry its aligned allocator) do not go through operator new:
// they are counted apart, through Bullet's allocation hook.
std::atomic<uint64_t> gBulletAllocations{0};
void* CountedBulletAlloc(size_t size) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

// A pooled enemy (trigger box on a body) handed out again: deactivated, activated, one step. Its
// collider's shape and its body are kept while it is off, so the cycle allocates nothing.
void BM_PooledObjectOffAndOn(benchmark::State& state) {
    btAlignedAllocSetCustom(CountedBulletAlloc, BulletFree);
    Engine engine;
    PhysicsWorld& world = engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.CreateEmptyScene();
    GameObject& enemy = engine.CreateObject("Enemy");
    auto* box = enemy.AddComponent<BoxCollider>();
    box->isTrigger = true;
    enemy.AddComponent<Rigidbody>()->useGravity = false;
    for (int i = 0; i < 3; ++i) {
        enemy.SetActive(false);
        enemy.SetActive(true);
        world.FixedStep(kStep);
    }
    const size_t allocationsBefore = gAllocations.load() + gBulletAllocations.load();
    for (auto _ : state) {
        enemy.SetActive(false);
        enemy.SetActive(true);
        world.FixedStep(kStep);
    }
    state.counters["allocs/cycle"] =
        static_cast<double>(gAllocations.load() + gBulletAllocations.load() - allocationsBefore) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_PooledObjectOffAndOn)->Unit(benchmark::kMicrosecond);

}  // namespace
