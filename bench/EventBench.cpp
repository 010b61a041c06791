// Event bus: queueing and the per-frame delivery pass.
#include <benchmark/benchmark.h>

#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"

#include "engine/core/Core.h"
#include "gamecore/EventManager.h"
#include "flow/FlowTypes.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameStartedEvent.h"

namespace {

// A listener with almost no work of its own, so the timings show the bus rather than the handler.
// One benchmark queues events and lets a tick deliver them, another triggers an event directly,
// and the last leaves the bus out and times ticks of a scene full of small components.
struct Counter {
    int n = 0;
    void OnFinished(const GameFinishedEvent& e) { n += e.hasWon ? 1 : 2; }
};

// Queue N events, then one frame delivers them to 10 handlers each.
void BM_QueueAndDeliver(benchmark::State& state) {
    RegisterFlowTypes();
    Engine engine;
    engine.CreateEmptyScene();
    auto* bus = engine.CreateObject("Bus").AddComponent<EventManager>();
    // Sized once and not grown afterwards: the delegates are made from the elements' addresses,
    // which a reallocation would invalidate.
    std::vector<Counter> counters(10);
    for (Counter& c : counters)
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(&c, &Counter::OnFinished));
    const auto events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Creating the shared events is inside the timed loop, so their allocation is part of the
        // cost.
        for (int i = 0; i < events; ++i)
            bus->QueueEvent(std::make_shared<GameFinishedEvent>(true));
        engine.Tick(1.0f / 60.0f);
    }
    // Items are events, not handler calls: 100 events reach 10 handlers in 1,000 calls but count
    // as 100.
    state.SetItemsProcessed(state.iterations() * events);
    benchmark::DoNotOptimize(counters[0].n);
}
BENCHMARK(BM_QueueAndDeliver)->Arg(1)->Arg(100);

void BM_TriggerEvent(benchmark::State& state) {
    Engine engine;
    engine.CreateEmptyScene();
    auto* bus = engine.CreateObject("Bus").AddComponent<EventManager>();
    std::vector<Counter> counters(static_cast<size_t>(state.range(0)));
    for (Counter& c : counters)
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(&c, &Counter::OnFinished));
    // One event serves every pass, so no event is created in the timed loop.
    const GameFinishedEvent e(true);
    for (auto _ : state)
        bus->TriggerEvent(e);
    // Here range(0) is the number of listeners, so an item is one handler call.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerEvent)->Arg(1)->Arg(10);

// An empty frame of a scene with a few hundred updating components: the engine's own overhead.
void BM_EngineFrame(benchmark::State& state) {
    // Turns by 90 per second, which is 1.5 in a tick of 1/60 s.
    struct Spinner : Component {
        void Update() override { transform().Rotate({0, 90 * Time::DeltaTime(), 0}); }
    };
    Engine engine;
    engine.CreateEmptyScene();
    for (int i = 0; i < state.range(0); ++i)
        engine.CreateObject("S").AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i)
        engine.Tick(1.0f / 60.0f);  // warm up: lists built, capacities reached
    const size_t before = gAllocations.load();
    for (auto _ : state)
        engine.Tick(1.0f / 60.0f);
    // A steady-state frame should allocate nothing.
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(state.range(0)) + " updating components");
}
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000);

}  // namespace
