// A frame of play with a crowd of chasing enemies: their per-frame chase, the physics step with
// their trigger bodies, and the heap allocations of such a frame.
#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameStartedEvent.h"

namespace {

void BM_ChasingCrowdFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.CreateEmptyScene("Crowd");
    engine.CreateObject("Bus").AddComponent<EventManager>();
    GameObject& player = engine.CreateObject("Player");
    player.SetLayer(Layers::kPlayer);
    // Far ahead, so that the crowd runs almost parallel and keeps its spacing (2 units, boxes of 1)
    // for the whole run: every measured frame does the same work.
    player.transform().SetPosition(glm::vec3(0, 0, 10000));
    player.AddComponent<BoxCollider>();
    player.AddComponent<Rigidbody>()->isKinematic = true;

    GameObject& groupObject = engine.CreateObject("Group");
    auto* group = groupObject.AddComponent<EnemyGroup>();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject& go = engine.CreateObject("Enemy", &groupObject.transform());
        go.SetActive(false);
        go.SetLayer(Layers::kEnemy);
        go.transform().SetPosition(glm::vec3(2.0f * static_cast<float>(i % side - side / 2), 0.0f,
                                             -2.0f * static_cast<float>(i / side)));
        go.AddComponent<BoxCollider>()->isTrigger = true;
        auto* body = go.AddComponent<Rigidbody>();
        body->useGravity = false;
        auto* o = go.AddComponent<Opponent>();
        o->ownRigidbody = body;
        go.SetActive(true);
    }
    group->Init();
    EventManager::Instance()->TriggerEvent(GameStartedEvent(&player.transform()));
    group->DetectPlayer();
    for (int i = 0; i < 10; ++i)
        engine.Tick(1.0f / 60.0f);

    const size_t allocationsBefore = gAllocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames);
    state.SetItemsProcessed(static_cast<int64_t>(frames) * count);
}
BENCHMARK(BM_ChasingCrowdFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
