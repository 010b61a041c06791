#pragma once
// The enabled components of one kind, in the order they were enabled: what a system walks every
// frame (the renderer's meshes and cameras, the interface's canvases, the navigation surfaces).
// Each engine owns its sets (Engine::Sets()), so two engines side by side each see only their own.
//
// A component joins in its OnEnable and leaves in its OnDisable:
//     void Camera::OnEnable() { Sets().Of<Camera>().Add(*this); }
//     void Camera::OnDisable() { Sets().Of<Camera>().Remove(*this); }
// The engine runs OnDisable for every enabled component before it frees it (destroy, scene end,
// engine end), so a set never holds a freed component.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

class ComponentSetBase {
public:
    virtual ~ComponentSetBase() = default;
};

template <class T>
class ComponentSet final : public ComponentSetBase {
public:
    // Once per enable: the engine runs OnEnable only when a component becomes enabled, so a scan for
    // a duplicate (which made loading n components n^2) is only a debug check.
    void Add(T& component) {
        assert(std::find(items.begin(), items.end(), &component) == items.end());
        items.push_back(&component);
    }
    // From the back: a scene ends in reverse order, so the component leaving is one of the last and
    // tearing down n components stays linear.
    void Remove(T& component) {
        const auto it = std::find(items.rbegin(), items.rend(), &component);
        if (it != items.rend())
            items.erase(std::next(it).base());
    }
    // One more (one fewer) component of the kind exists, enabled or not: a kind that says so from
    // its Awake and OnDestroy keeps room for all of them, so that enabling one (a pooled copy
    // handed out in play) never grows the set.
    void Expect() {
        ++expected;
        if (items.capacity() < expected)
            items.reserve(std::max(expected, 2 * items.capacity()));
    }
    void Unexpect() {
        if (expected > 0)
            --expected;
    }
    // Reorders the set (for a kind drawn in an order of its own, such as canvases).
    template <class Less>
    void Sort(Less less) {
        std::sort(items.begin(), items.end(), less);
    }

    const std::vector<T*>& Items() const { return items; }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    T* front() const { return items.front(); }

private:
    std::vector<T*> items;
    size_t expected = 0;
};

// One engine's sets, found by kind. A kind's first use makes its set; afterwards finding it is an
// index into a vector (the kind's number is handed out once per process), so frames allocate nothing.
class ComponentSets {
public:
    template <class T>
    ComponentSet<T>& Of() {
        static const size_t kind = NextKind();
        if (kind >= sets.size())
            sets.resize(kind + 1);
        if (!sets[kind])
            sets[kind] = std::make_unique<ComponentSet<T>>();
        return static_cast<ComponentSet<T>&>(*sets[kind]);
    }

private:
    static size_t NextKind();
    std::vector<std::unique_ptr<ComponentSetBase>> sets;
};
