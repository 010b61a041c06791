/*
 * Keeps three tables in step: handler lists by event class, a lookup from a handler's identity to
 * its stored callable, and once-only marks keyed by that callable's address. Queued events wait
 * until Update pops them one by one into TriggerEvent, which calls a copy of the class's list and
 * then takes out the once-only handlers. Removing a handler means clearing it from all three
 * tables.
 */
#include "gamecore/EventManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

Ref<EventManager> EventManager::s_Instance;

namespace {
// Built on first use, so an observer may be set during static initialization; all buses share it,
// and an empty function turns it off.
std::function<void(const GameEvent&)>& DeliveryObserver() {
    static std::function<void(const GameEvent&)> observer;
    return observer;
}
}  // namespace

void EventManager::SetDeliveryObserver(std::function<void(const GameEvent&)> observer) {
    DeliveryObserver() = std::move(observer);
}

EventManager* EventManager::Instance() {
    if (!s_Instance) {
        s_Instance = nullptr;
        Engine* engine = Engine::Current();
        Scene* scene = engine ? engine->ActiveScene() : nullptr;
        if (scene) {
            scene->ForEachObject([](GameObject& go) {
                // The first active, enabled bus in visiting order wins; the walk goes on but the
                // remaining objects are skipped.
                if (s_Instance || !go.ActiveInHierarchy())
                    return;
                if (auto* bus = go.GetComponent<EventManager>(); bus && bus->Enabled())
                    s_Instance = bus;
            });
        }
        if (!s_Instance)
            Log::Error("There needs to be one active EventManager script on a GameObject in your scene.");
    }
    return s_Instance.Get();
}

void EventManager::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("LimitQueueProcesing", LimitQueueProcesing);
    v.Field("QueueProcessTime", QueueProcessTime);
}

void EventManager::TakeOut(std::type_index type, const Internal& handler) {
    const auto it = delegates.find(type);
    if (it == delegates.end())
        return;
    auto& list = it->second;
    // The last occurrence goes, as with a chained list.
    const auto pos = std::find(list.rbegin(), list.rend(), handler);
    // A reverse iterator's base lies one past its element, hence next: in [A, B, A], removing A
    // erases index 2.
    if (pos != list.rend())
        list.erase(std::next(pos).base());
    // An empty list must not stay, since QueueEvent and TriggerEvent take the entry's presence to
    // mean there are handlers.
    if (list.empty())
        delegates.erase(it);
}

void EventManager::RemoveKey(std::type_index type, const ErasedKeyT& key) {
    const auto found = delegateLookup.find(key);
    if (found == delegateLookup.end())
        return;
    TakeOut(type, found->second);
    // The once-only mark goes before the callable can be freed: a stale address could match a
    // handler allocated there later.
    onceLookups.erase(found->second.get());
    delegateLookup.erase(found);
}

void EventManager::RemoveAll() {
    delegates.clear();
    delegateLookup.clear();
    onceLookups.clear();
}

void EventManager::TriggerEvent(const GameEvent& e) {
    const std::type_index type = typeid(e);
    const auto it = delegates.find(type);
    if (it == delegates.end()) {
        Log::Warning("Event: " + e.ClassName() + " has no listeners");
        return;
    }
    if (const auto& observer = DeliveryObserver())
        observer(e);
    // The handlers called are those registered when delivery began.
    if (deliveryDepth == deliveryLists.size())
        deliveryLists.emplace_back();
    std::vector<Internal>& handlers = deliveryLists[deliveryDepth++];
    struct Done {  // the copies go when delivery ends (they must not keep a removed handler alive)
        std::vector<Internal>& list;
        size_t& depth;
        ~Done() {
            list.clear();
            --depth;
        }
    } done{handlers, deliveryDepth};
    handlers.assign(it->second.begin(), it->second.end());
    for (const Internal& h : handlers)
        (*h)(e);

    // Looked up afresh because a handler may have removed listeners, even the whole list, leaving
    // the earlier iterator invalid.
    const auto after = delegates.find(type);
    if (after == delegates.end() || onceLookups.empty())
        return;
    // Copied again because TakeOut edits the list being walked.
    handlers.assign(after->second.begin(), after->second.end());
    for (const Internal& h : handlers) {
        const auto once = onceLookups.find(h.get());
        if (once == onceLookups.end())
            continue;
        TakeOut(type, h);
        // The key is read from the once-only entry, so that entry is erased last.
        delegateLookup.erase(once->second);
        onceLookups.erase(once);
    }
}

bool EventManager::QueueEvent(std::shared_ptr<GameEvent> evt) {
    if (!evt)
        return false;
    const GameEvent& event = *evt;  // typeid of a plain reference: clang warns on *evt (an operator call)
    // Tested when queued; if the handlers are gone by delivery, TriggerEvent only warns.
    if (!delegates.count(typeid(event)))
        return false;
    m_eventQueue.push_back(std::move(evt));
    return true;
}

void EventManager::Update() {
    float timer = 0.0f;
    const float frameTime = Time::DeltaTime();
    while (!m_eventQueue.empty()) {
        // The timer adds the frame's delta time per event, not measured time. With a limit of 0.03
        // and frames of 0.016, two events go out (0.032 exceeds 0.03) and the rest wait in order
        // for the next frame.
        if (LimitQueueProcesing && timer > QueueProcessTime)
            return;
        // Held here and popped first, so the event outlives its delivery even if a handler empties
        // the queue.
        const std::shared_ptr<GameEvent> evt = m_eventQueue.front();
        m_eventQueue.pop_front();
        TriggerEvent(*evt);
        if (LimitQueueProcesing)
            timer += frameTime;
    }
}

void EventManager::OnApplicationQuit() {
    RemoveAll();
    m_eventQueue.clear();
    s_Instance = nullptr;
}
