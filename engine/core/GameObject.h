#pragma once
// A node of a scene: a name, a layer (0–31), an own active flag, one Transform and components.
// Created through Scene::CreateObject or Engine::Instantiate; freed by Engine::Destroy (deferred to
// the end of the frame) or with its scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Layer() const { return layer; }
    // Layers are 0 … 31; other values are clamped and logged.
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Activation cascades: enable steps run parents first for every component that becomes active
    // in hierarchy; disable steps run in the reverse order for every one that stops being.
    void SetActive(bool value);

    Transform& transform() const { return *transformComponent; }
    Scene* GetScene() const { return scene; }
    bool IsDestroyRequested() const { return destroyRequested; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(ComponentRegistry::Global().TypeOf<T>()));
    }
    Component* AddComponent(const ComponentType& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
    }
    // Searches this object and its descendants in hierarchy order (each node before its children,
    // siblings in order). Inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            go.GetComponents(out);
            return true;
        });
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transformComponent; t; t = t->Parent()) {
            if (T* c = t->gameObject().GetComponent<T>())
                return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Visits this object and its descendants in hierarchy order while fn returns true.
    template <class Fn>
    bool VisitHierarchy(bool includeInactive, Fn&& fn) const {
        if (!includeInactive && !activeInHierarchy)
            return true;
        if (!fn(*this))
            return false;
        for (Transform* child : transformComponent->Children()) {
            if (!child->gameObject().VisitHierarchy(includeInactive, fn))
                return false;
        }
        return true;
    }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Lifecycle;
    friend class Cloner;
    GameObject(Scene& owner, std::string objectName);
    void ChangeParent(Transform* newParent);

    std::string name;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool constructing = false;  // no lifecycle steps while a copy or a scene is being built
    bool destroyRequested = false;
    Scene* scene = nullptr;
    Transform* transformComponent = nullptr;
    std::vector<std::unique_ptr<Component>> components;
};
