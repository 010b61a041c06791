/*
 * Builds a scene object around its Transform, adds components and moves the object between
 * parents. Each structural change is complete before Lifecycle is called, so the awake, enable and
 * disable steps that may follow see the new state.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {
// Counts from 1 across all scenes, without a lock.
uint64_t NextCreationIndex() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

GameObject::GameObject(Scene& owner, std::string objectName) : name(std::move(objectName)), scene(&owner) {
    auto t = std::make_unique<Transform>();
    t->owner = this;
    t->type = &ComponentRegistry::Global().TypeOf<Transform>();
    t->creationIndex = NextCreationIndex();
    transformComponent = t.get();
    // Transform takes index 0, which the lifecycle loops skip by starting at 1.
    components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Log::Error("Layer " + std::to_string(value) + " of '" + name + "' is outside 0 … 31");
        value = std::clamp(value, 0, 31);
    }
    layer = value;
}

void GameObject::SetActive(bool value) {
    Lifecycle::SetActive(*this, value);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        Log::Error("Component type '" + type.name + "' cannot be created");
        return nullptr;
    }
    // An object keeps a single Transform, so asking for another returns the existing one.
    if (type.type == typeid(Transform))
        return transformComponent;
    std::unique_ptr<Component> c = type.create();
    c->owner = this;
    c->type = &type;
    c->creationIndex = NextCreationIndex();
    Component* raw = c.get();
    // The list owns the component before any step runs, so an Awake that searches the object finds
    // it.
    components.push_back(std::move(c));
    Lifecycle::OnComponentAdded(*raw);
    return raw;
}

void GameObject::ChangeParent(Transform* newParent) {
    Transform& t = *transformComponent;
    if (t.parent) {
        auto& siblings = t.parent->children;
        // Relies on the child being listed under its parent: find must not return end().
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
    } else if (scene) {
        scene->RemoveRoot(*this);
    }
    t.parent = newParent;
    t.Changed();
    if (newParent) {
        newParent->children.push_back(&t);
    } else if (scene) {
        scene->AddRoot(*this);
    }
    // Moving under an inactive (or active) parent changes what is active.
    Lifecycle::ApplyActivation(*this);
}
