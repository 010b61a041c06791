// A frame of play with a crowd of chasing enemies: their per-frame chase, the physics step with
// their trigger bodies, and the heap allocations of such a frame.
#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"
#include "bench/ChasingCrowd.h"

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

// Builds a scene with physics, an event bus, a distant player and a crowd, sets the chase going,
// then times single ticks. The order matters: the bus must exist before EventManager::Instance()
// is used, and the start event carries the transform of a player already created.
void BM_ChasingCrowdFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.CreateEmptyScene("Crowd");
    engine.CreateObject("Bus").AddComponent<EventManager>();
    GameObject& player = bench::FarPlayer(engine);
    EnemyGroup* group = &bench::ChasingCrowd(engine, count);
    group->Init();
    EventManager::Instance()->TriggerEvent(GameStartedEvent(&player.transform()));
    group->DetectPlayer();
    for (int i = 0; i < 10; ++i)
        engine.Tick(1.0f / 60.0f);

    // Read after the ten warm-up ticks, so setup allocations stay out of the count.
    const size_t allocationsBefore = gAllocations.load();
    size_t frames = 0;
    for (auto _ : state) {
        engine.Tick(1.0f / 60.0f);
        ++frames;
    }
    // An average, so 5 allocations in 100 frames show as 0.05.
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames);
    // One item is one enemy for one frame: 200 frames of 300 enemies make 60,000.
    state.SetItemsProcessed(static_cast<int64_t>(frames) * count);
}
BENCHMARK(BM_ChasingCrowdFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
