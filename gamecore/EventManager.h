#pragma once
// The event bus: components register typed handlers for an event class; the game session queues
// events; the bus delivers the queue once per frame, in its Update, to every handler registered for
// the event's exact class. Immediate delivery, once-only handlers, removal and a membership test
// complete the set.
//
// The bus runs first among the per-frame steps (execution order -1000), so an event queued during a
// frame reaches its handlers at the start of the next frame, before anyone else's Update.
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gamecore/GameEvent.h"

class EventManager final : public Component {
public:
    // A handler bound to a receiver: (receiver, method). Two handlers made for the same receiver and
    // method are the same handler.
    template <class T>
    class EventDelegate {
    public:
        template <class R>
        EventDelegate(R* receiver, void (R::*method)(const T&))
            : key(MakeKey(receiver, method)),
              call([receiver, method](const T& e) { (receiver->*method)(e); }) {}
        void operator()(const T& e) const { call(e); }

    private:
        friend class EventManager;
        struct Key {
            const void* receiver;
            std::type_index receiverType;
            std::array<unsigned char, 2 * sizeof(void*)> method;
        };
        template <class R>
        static Key MakeKey(R* receiver, void (R::*method)(const T&)) {
            static_assert(sizeof(method) <= 2 * sizeof(void*));
            Key k{receiver, typeid(R), {}};
            std::memcpy(k.method.data(), &method, sizeof(method));
            return k;
        }
        Key key;
        std::function<void(const T&)> call;
    };

    // Settings a scene may set: bound the per-frame pass by QueueProcessTime seconds of frame time.
    bool LimitQueueProcesing = false;
    float QueueProcessTime = 0.0f;

    // The bus of the loaded scene: cached, and searched again when the cached one has been destroyed.
    // Logs an error and returns nullptr when no active bus exists.
    static EventManager* Instance();

    template <class T>
    void AddListener(const EventDelegate<T>& del) {
        AddDelegate<T>(del);
    }
    template <class T>
    void AddListenerOnce(const EventDelegate<T>& del) {
        if (Internal handler = AddDelegate<T>(del))
            onceLookups.insert_or_assign(handler.get(), ErasedKey(del));
    }
    template <class T>
    void RemoveListener(const EventDelegate<T>& del) {
        RemoveKey(typeid(T), ErasedKey(del));
    }
    template <class T>
    bool HasListener(const EventDelegate<T>& del) const {
        return delegateLookup.count(ErasedKey(del)) != 0;
    }
    void RemoveAll();
    // Delivers at once to the handlers of e's exact class; warns when there are none.
    void TriggerEvent(const GameEvent& e);
    // Queues evt for the next per-frame pass; false (and dropped, silently) when its class has no handler.
    bool QueueEvent(std::shared_ptr<GameEvent> evt);

    size_t QueuedCount() const { return m_eventQueue.size(); }
    // Told of every delivered event (traces).
    static void SetDeliveryObserver(std::function<void(const GameEvent&)> observer);

    void VisitFields(FieldVisitor& v) override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    using Internal = std::shared_ptr<std::function<void(const GameEvent&)>>;
    // A typed handler's identity with its event class.
    struct ErasedKeyT {
        std::type_index eventType;
        std::type_index receiverType;
        const void* receiver;
        std::array<unsigned char, 2 * sizeof(void*)> method;
        bool operator<(const ErasedKeyT& o) const {
            if (receiver != o.receiver)
                return receiver < o.receiver;
            if (receiverType != o.receiverType)
                return receiverType < o.receiverType;
            if (eventType != o.eventType)
                return eventType < o.eventType;
            return std::memcmp(method.data(), o.method.data(), method.size()) < 0;
        }
    };
    template <class T>
    static ErasedKeyT ErasedKey(const EventDelegate<T>& del) {
        return {typeid(T), del.key.receiverType, del.key.receiver, del.key.method};
    }
    template <class T>
    Internal AddDelegate(const EventDelegate<T>& del) {
        const ErasedKeyT key = ErasedKey(del);
        if (delegateLookup.count(key))
            return nullptr;
        auto call = del.call;
        Internal handler = std::make_shared<std::function<void(const GameEvent&)>>(
            [call](const GameEvent& e) { call(static_cast<const T&>(e)); });
        delegateLookup.insert_or_assign(key, handler);
        delegates[typeid(T)].push_back(handler);
        return handler;
    }
    void RemoveKey(std::type_index type, const ErasedKeyT& key);
    void TakeOut(std::type_index type, const Internal& handler);

    std::deque<std::shared_ptr<GameEvent>> m_eventQueue;
    std::map<std::type_index, std::vector<Internal>> delegates;
    std::map<ErasedKeyT, Internal> delegateLookup;
    std::map<const void*, ErasedKeyT> onceLookups;
    // Copies of handler lists made while delivering, one per nesting level (a handler may trigger
    // an event in turn); kept with their capacity so that delivery allocates nothing once warm. A
    // deque, so that a deeper level added does not move the ones in use.
    std::deque<std::vector<Internal>> deliveryLists;
    size_t deliveryDepth = 0;
    static Ref<EventManager> s_Instance;
};
