/*
 * Drives components through Awake, OnEnable, OnDisable and OnDestroy when objects are created,
 * switched, reparented or ended. Activation first settles the activeInHierarchy flags of a whole
 * subtree, then runs the steps on the nodes that changed. Steps are user code that may switch
 * objects or add components, so the loops check flags again as they go, and awoken and
 * enableCalled keep a step from running twice. Enabling also queues a component for its start and
 * marks the engine's update lists dirty.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

// The steps of an object run with the object's engine current, so that what they read (Time,
// Random, the static readers) is that engine's, also between frames while another one is current.
class StepsOfOwnEngine {
public:
    // Without a scene or an owning engine the scope stays empty and the current engine is left as
    // it is.
    explicit StepsOfOwnEngine(const GameObject& object) {
        if (const Scene* scene = object.GetScene(); scene && scene->Owner())
            scope.emplace(*scene->Owner());
    }

private:
    std::optional<Engine::CurrentScope> scope;
};

// The objects one activation changes, in a list that keeps its capacity, so that activating a
// pooled copy in steady play allocates nothing. An enable or disable step may activate other
// objects: each nesting level has a list of its own (a deque never moves the ones in use).
// Scratch space only: nothing in it outlives the call that fills it.
class ChangedList {
public:
    ChangedList() {
        // The outermost activation uses list 0; if one of its OnEnable steps activates another
        // object, that call finds Depth at 1 and uses list 1. The depth falls again in the
        // destructor, so instances must end in reverse order of creation, as locals do.
        if (Depth() == Lists().size())
            Lists().emplace_back();
        list = &Lists()[Depth()++];
        list->clear();
    }
    ~ChangedList() { --Depth(); }
    ChangedList(const ChangedList&) = delete;
    ChangedList& operator=(const ChangedList&) = delete;
    std::vector<GameObject*>& operator*() { return *list; }

private:
    static std::deque<std::vector<GameObject*>>& Lists() {
        static std::deque<std::vector<GameObject*>> lists;
        return lists;
    }
    static size_t& Depth() {
        static size_t depth = 0;
        return depth;
    }
    std::vector<GameObject*>* list;
};

}  // namespace

// False while a copy or scene is being built; flags may still change then, but steps wait for
// RunCreation.
bool Lifecycle::Runs(const GameObject& object) {
    return object.scene && object.scene->running && !object.constructing;
}

void Lifecycle::Awake(Component& c) {
    if (c.awoken)
        return;
    // Set before the call, so an Awake that leads back here does not run a second time.
    c.awoken = true;
    c.Awake();
}

void Lifecycle::Enable(Component& c) {
    if (c.enableCalled || c.destroyRequested)
        return;
    c.enableCalled = true;
    Engine& engine = *c.gameObject().GetScene()->Owner();  // only running scenes enable
    engine.updateListsDirty = true;
    // The two flags keep a component from entering the queue twice when it is disabled and enabled
    // again before its start.
    if (!c.started && !c.startQueued) {
        c.startQueued = true;
        engine.startQueue.push_back(&c);
    }
    c.OnEnable();
}

void Lifecycle::Disable(Component& c) {
    // OnDisable runs only to match an earlier OnEnable, so calling this on a component that was
    // not enabled does nothing.
    if (!c.enableCalled)
        return;
    c.enableCalled = false;
    c.gameObject().GetScene()->Owner()->updateListsDirty = true;
    c.OnDisable();
}

void Lifecycle::OnComponentAdded(Component& c) {
    GameObject& go = c.gameObject();
    if (!Runs(go) || !go.activeInHierarchy)
        return;
    const StepsOfOwnEngine own(go);
    Awake(c);
    // Awake may have switched off the component or its object, so both are read again.
    if (c.enabled && go.activeInHierarchy)
        Enable(c);
}

void Lifecycle::OnEnabledChanged(Component& c) {
    GameObject& go = c.gameObject();
    // A component not yet awoken is left to the pass that will awaken it, which reads enabled
    // itself.
    if (!Runs(go) || !go.activeInHierarchy || !c.awoken)
        return;
    const StepsOfOwnEngine own(go);
    if (c.enabled) {
        Enable(c);
    } else {
        Disable(c);
    }
}

void Lifecycle::CollectChanged(GameObject& node, bool parentActive, std::vector<GameObject*>& changed) {
    // With an inactive parent, a node whose own flag is on still comes out inactive. The early
    // return relies on the flags below already agreeing with this node's old value.
    const bool now = parentActive && node.activeSelf;
    if (now == node.activeInHierarchy)
        return;  // nothing below changes either
    node.activeInHierarchy = now;
    changed.push_back(&node);
    for (Transform* child : node.transform().Children())
        CollectChanged(child->gameObject(), now, changed);
}

// Updates flags without running steps; RunCreation runs them itself over all nodes, not just the
// changed ones.
void Lifecycle::RefreshActiveFlags(GameObject& root) {
    const Transform* parent = root.transform().Parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy : true;
    std::vector<GameObject*> changed;
    CollectChanged(root, parentActive, changed);
}

void Lifecycle::SetActive(GameObject& go, bool value) {
    if (go.activeSelf == value)
        return;
    go.activeSelf = value;
    ApplyActivation(go);
}

void Lifecycle::ApplyActivation(GameObject& go) {
    const Transform* parent = go.transform().Parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy : true;
    ChangedList scratch;
    std::vector<GameObject*>& changed = *scratch;
    CollectChanged(go, parentActive, changed);
    // The flags are already updated here, even when the scene is not running and no steps follow.
    if (changed.empty() || !Runs(go))
        return;
    const StepsOfOwnEngine own(go);

    if (go.activeInHierarchy) {
        for (GameObject* node : changed) {
            // Indexing matters: a step may add a component and reallocate the vector, which would
            // break iterators. The added one has had its steps already, and its flags make the
            // repeat harmless.
            for (size_t i = 1; i < node->components.size(); ++i) {
                if (!node->activeInHierarchy)
                    break;  // switched off again by an earlier step
                Component& c = *node->components[i];
                Awake(c);
                if (c.enabled && node->activeInHierarchy)
                    Enable(c);
            }
        }
    } else {
        Engine& engine = *go.GetScene()->Owner();
        // Routines of all changed nodes stop before the first OnDisable runs.
        for (GameObject* node : changed) {
            for (size_t i = 1; i < node->components.size(); ++i)
                engine.routines.StopAll(*node->components[i]);
        }
        for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
            GameObject* node = *it;
            // Counts down and leaves out the Transform: with three components, i takes the values
            // 2 and 1.
            for (size_t i = node->components.size(); i-- > 1;) {
                if (node->activeInHierarchy)
                    break;  // switched on again by an earlier step
                Disable(*node->components[i]);
            }
        }
    }
}

void Lifecycle::RunCreation(GameObject& root) {
    const StepsOfOwnEngine own(root);
    std::vector<GameObject*> nodes;
    root.VisitHierarchy(true, [&](const GameObject& g) {
        nodes.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    // Cleared on the whole tree before any step, so an Awake that adds a component to a later node
    // gets that component's steps run too.
    for (GameObject* node : nodes)
        node->constructing = false;
    RefreshActiveFlags(root);
    if (!Runs(root))
        return;
    for (GameObject* node : nodes) {
        for (size_t i = 1; i < node->components.size(); ++i) {
            // An earlier step may have switched this node off or ended it; its remaining
            // components then get no steps.
            if (!node->activeInHierarchy || node->destroyRequested)
                break;
            Component& c = *node->components[i];
            Awake(c);
            if (c.enabled && node->activeInHierarchy)
                Enable(c);
        }
    }
}

// Ends a subtree without freeing it; nodes returns the objects, parents before children.
// Everything is marked first, and since Enable refuses marked components, no step below can enable
// one again.
void Lifecycle::EndSubtree(GameObject& root, std::vector<GameObject*>& nodes) {
    nodes.clear();
    root.VisitHierarchy(true, [&](const GameObject& g) {
        nodes.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    Engine* engine = root.GetScene() ? root.GetScene()->Owner() : nullptr;
    const bool runs = Runs(root);
    for (GameObject* node : nodes) {
        node->destroyRequested = true;
        for (auto& c : node->components) {
            c->destroyRequested = true;
            if (engine)
                engine->routines.StopAll(*c);
        }
    }
    if (engine) {
        // Removes the ending components from the queue, so it keeps no pointers to them once they
        // are freed.
        std::erase_if(engine->startQueue, [](Component* c) { return c->destroyRequested; });
        engine->updateListsDirty = true;
    }
    if (!runs)
        return;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* node = *it;
        for (size_t i = node->components.size(); i-- > 1;)
            Disable(*node->components[i]);
        // Cleared after the node's own components are disabled, so their OnDisable still sees the
        // object as active.
        node->activeInHierarchy = false;
    }
    // A separate pass, so each OnDestroy runs when the whole subtree is already disabled.
    // Components that were never awoken get no OnDestroy.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        GameObject* node = *it;
        for (size_t i = node->components.size(); i-- > 1;) {
            Component& c = *node->components[i];
            if (c.awoken)
                c.OnDestroy();
        }
    }
}
