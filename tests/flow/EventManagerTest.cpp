// The event bus: registration identity, exact-class delivery, queue order and bound, once-only
// handlers, the quit step and the lazy lookup across a scene reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "gamecore/EventManager.h"
#include "flow/FlowTypes.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameStartedEvent.h"

namespace {

// Each handler appends a word, so comparing the list checks which events arrived, how often and in
// what order. The delegates point at this object, so it must live as long as they may be called.
struct Listener {
    std::vector<std::string> got;
    EventManager* bus = nullptr;
    void OnStarted(const GameStartedEvent&) { got.push_back("started"); }
    void OnFinished(const GameFinishedEvent& e) { got.push_back(e.hasWon ? "won" : "lost"); }
    void OnBase(const GameEvent&) { got.push_back("base"); }
    // Queues a follow-up while an event is being delivered.
    void OnStartedQueueFinish(const GameStartedEvent&) {
        // Recorded before the follow-up is queued, so the list shows the order of delivery.
        got.push_back("started");
        bus->QueueEvent(std::make_shared<GameFinishedEvent>(true));
    }
};

using Strings = std::vector<std::string>;

// Loads a scene whose only object carries the bus. The bus belongs to that scene, so the pointer
// kept here is no longer valid once the scene has been reloaded.
class EventManagerTest : public ::testing::Test {
protected:
    EventManagerTest() {
        RegisterFlowTypes();
        // The scene is registered as a function that builds it, so each load makes a new bus. The
        // reload test depends on this.
        engine.AddSceneToBuild(0, "Game",
                               [](Scene& s) { s.CreateObject("Bus").AddComponent<EventManager>(); });
        engine.LoadSceneImmediately(0);
        bus = EventManager::Instance();
        listener.bus = bus;
    }
    void Frame() { engine.Tick(1.0f / 60.0f); }
    Engine engine;
    EventManager* bus = nullptr;
    Listener listener;
    EventManager::EventDelegate<GameStartedEvent> started{&listener, &Listener::OnStarted};
    EventManager::EventDelegate<GameFinishedEvent> finished{&listener, &Listener::OnFinished};
};

TEST_F(EventManagerTest, AHandlerMadeTwiceIsRegisteredOnce) {
    bus->AddListener(started);
    // A separate delegate with the same object and method: registration compares what a delegate
    // points to, not the delegate's own address.
    bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(&listener, &Listener::OnStarted));
    EXPECT_TRUE(
        bus->HasListener(EventManager::EventDelegate<GameStartedEvent>(&listener, &Listener::OnStarted)));
    bus->TriggerEvent(GameStartedEvent(nullptr));
    EXPECT_EQ(listener.got, Strings{"started"});
    // One removal is enough, because the second AddListener left no second entry.
    bus->RemoveListener(started);
    EXPECT_FALSE(bus->HasListener(started));
    bus->RemoveListener(started);  // not registered: nothing happens
}

TEST_F(EventManagerTest, DeliveryMatchesTheExactClassOnly) {
    // Has to exist before the events are sent, to catch the warning they cause.
    MemoryLogSink sink;
    bus->AddListener(EventManager::EventDelegate<GameEvent>(&listener, &Listener::OnBase));
    // A listener for the base class doesn't count for a derived event, so the queue refuses it and
    // the frame below has nothing to deliver.
    EXPECT_FALSE(bus->QueueEvent(std::make_shared<GameStartedEvent>(nullptr)));
    bus->TriggerEvent(GameFinishedEvent(true));
    Frame();
    EXPECT_TRUE(listener.got.empty());
    EXPECT_TRUE(sink.Contains(LogLevel::Warning, "Event: GameFinishedEvent has no listeners"));
    // Shows that the base handler does work, so the silence before came from class matching.
    bus->TriggerEvent(GameEvent());
    EXPECT_EQ(listener.got, Strings{"base"});
}

TEST_F(EventManagerTest, QueuedEventsArriveInOrderInTheNextPass) {
    bus->AddListener(started);
    bus->AddListener(finished);
    EXPECT_TRUE(bus->QueueEvent(std::make_shared<GameFinishedEvent>(false)));
    EXPECT_TRUE(bus->QueueEvent(std::make_shared<GameStartedEvent>(nullptr)));
    EXPECT_TRUE(bus->QueueEvent(std::make_shared<GameFinishedEvent>(true)));
    // Queueing calls no handler by itself; delivery waits for the tick.
    EXPECT_TRUE(listener.got.empty());
    Frame();
    // Two classes are interleaved on purpose: delivery grouped by class would put "won" straight
    // after "lost".
    EXPECT_EQ(listener.got, (Strings{"lost", "started", "won"}));
    EXPECT_EQ(bus->QueuedCount(), 0u);
}

TEST_F(EventManagerTest, TheBoundSpreadsTheQueueOverFrames) {
    struct Case {
        float processTime;
        std::vector<size_t> deliveredAfterEachFrame;
    };
    // n events per frame: the smallest n with n × (1/60) > QueueProcessTime.
    for (const Case& c : {Case{0.0f, {1, 2, 3}}, Case{0.02f, {2, 3, 3}}, Case{1.0f, {3, 3, 3}}}) {
        listener.got.clear();
        // The bus is shared by all three cases, and adding the same handler again leaves a single
        // registration.
        bus->AddListener(finished);
        bus->LimitQueueProcesing = true;
        // With 0, one event (0.017 s) already exceeds the bound, giving 1, 2, 3. With 0.02, one is
        // too little and two (0.033 s) exceed it, giving 2 and then the last one. With 1.0, it
        // would take 61 events, so all three go in the first frame.
        bus->QueueProcessTime = c.processTime;
        for (int i = 0; i < 3; ++i)
            bus->QueueEvent(std::make_shared<GameFinishedEvent>(true));
        std::vector<size_t> seen;
        // The sizes are running totals. Each case ends at 3, so nothing is left in the queue for
        // the next one.
        for (int f = 0; f < 3; ++f) {
            Frame();
            seen.push_back(listener.got.size());
        }
        EXPECT_EQ(seen, c.deliveredAfterEachFrame) << "QueueProcessTime " << c.processTime;
    }
}

TEST_F(EventManagerTest, AnEventQueuedDuringThePassIsDeliveredInTheSamePass) {
    bus->AddListener(
        EventManager::EventDelegate<GameStartedEvent>(&listener, &Listener::OnStartedQueueFinish));
    // Needed before the frame runs: the follow-up is queued from inside a handler, and QueueEvent
    // refuses an event that has no listener.
    bus->AddListener(finished);
    bus->QueueEvent(std::make_shared<GameStartedEvent>(nullptr));
    Frame();
    EXPECT_EQ(listener.got, (Strings{"started", "won"}));
}

TEST_F(EventManagerTest, OnceOnlyHandlersEndAfterTheirFirstDelivery) {
    bus->AddListenerOnce(finished);
    bus->TriggerEvent(GameFinishedEvent(true));
    bus->TriggerEvent(GameFinishedEvent(false));
    // The second trigger finds no handler, since the first delivery removed it.
    EXPECT_EQ(listener.got, Strings{"won"});
    EXPECT_FALSE(bus->HasListener(finished));

    // Already permanent: AddListenerOnce changes nothing.
    listener.got.clear();
    bus->AddListener(started);
    // The permanent registration wins. Had it been turned into a once-only one, the second trigger
    // below would go unheard.
    bus->AddListenerOnce(started);
    bus->TriggerEvent(GameStartedEvent(nullptr));
    bus->TriggerEvent(GameStartedEvent(nullptr));
    EXPECT_EQ(listener.got, (Strings{"started", "started"}));
    EXPECT_TRUE(bus->HasListener(started));
}

TEST_F(EventManagerTest, HandlersChangedDuringDeliveryApplyFromTheNextEvent) {
    // Registers another listener from inside a delivery, while the bus is going through the
    // handlers for that same event class.
    struct Mutator {
        EventManager* bus;
        Listener* other;
        void OnFinished(const GameFinishedEvent&) {
            bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(other, &Listener::OnFinished));
        }
    } mutator{bus, &listener};
    bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(&mutator, &Mutator::OnFinished));
    bus->TriggerEvent(GameFinishedEvent(true));
    EXPECT_TRUE(listener.got.empty()) << "added during delivery: not called for that event";
    // The mutator runs again and adds the same delegate a second time. That changes nothing, so
    // the listener hears this event exactly once.
    bus->TriggerEvent(GameFinishedEvent(true));
    EXPECT_EQ(listener.got, Strings{"won"});
}

TEST_F(EventManagerTest, QuitForgetsEverythingAndReloadFindsTheNewBus) {
    bus->AddListener(finished);
    bus->QueueEvent(std::make_shared<GameFinishedEvent>(true));
    // A Ref turns false when its object ends, which the raw pointer can't show. The id is copied
    // now because the old bus can't be read after the reload.
    const Ref<EventManager> old(bus);
    const ObjectId oldId = bus->Id();
    // Only requests the load; the old scene lives on into the next tick, long enough to deliver
    // its queue.
    engine.LoadScene(0);
    Frame();  // the queued event is delivered first, then the scene is replaced
    EXPECT_EQ(listener.got, Strings{"won"});
    EventManager* fresh = EventManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(old) << "the old bus ended with its scene";
    // Ids are compared because a new object may be given the address of the old one.
    EXPECT_FALSE(fresh->Id() == oldId);
    EXPECT_FALSE(fresh->HasListener(finished));

    // The delegate and its listener belong to the fixture, not the scene, so they can be
    // registered on the new bus.
    fresh->AddListener(finished);
    fresh->QueueEvent(std::make_shared<GameFinishedEvent>(false));
    // Seen from a component that quits after the bus (later in hierarchy order).
    struct QuitProbe : Component {
        EventManager* bus = nullptr;
        EventManager::EventDelegate<GameFinishedEvent>* del = nullptr;
        bool* listening = nullptr;
        size_t* queued = nullptr;
        void OnApplicationQuit() override {
            *listening = bus->HasListener(*del);
            *queued = bus->QueuedCount();
        }
    };
    // Both start at values the checks below reject, so the test also fails if the probe never
    // runs.
    bool listening = true;
    size_t queued = 99;
    auto* probe = engine.CreateObject("Probe").AddComponent<QuitProbe>();
    probe->bus = fresh;
    probe->del = &finished;
    probe->listening = &listening;
    probe->queued = &queued;
    engine.Quit();
    EXPECT_FALSE(listening);
    EXPECT_EQ(queued, 0u);
    // Created after the quit, so the error it holds comes from the lookup on the next line.
    MemoryLogSink sink;
    EXPECT_EQ(EventManager::Instance(), nullptr);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "EventManager"));
}

}  // namespace
