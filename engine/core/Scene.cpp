#include "engine/core/Scene.h"

#include <algorithm>
#include <iterator>

#include "engine/core/GameObject.h"

Scene::Scene(std::string sceneName, int index, Engine* owner)
    : name(std::move(sceneName)), buildIndex(index), engine(owner) {}

Scene::~Scene() {
    // Free children before parents so that no transform points at a freed parent.
    while (!objects.empty()) {
        objects.back()->components.clear();
        objects.pop_back();
    }
}

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
    objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(objectName))));
    // Any object may become a root (an effect or a coin detached in play): room for all of them, grown
    // with the objects' own list, so that detaching one never allocates.
    if (roots.capacity() < objects.size())
        roots.reserve(objects.capacity());
    GameObject& go = *objects.back();
    AddRoot(go);
    if (parent)
        go.transform().SetParent(parent, false);
    return go;
}

void Scene::AddRoot(GameObject& object) {
    roots.push_back(&object);
}

// Both searches go from the back: a scene ends in reverse creation order, so the object freed is
// the last one and teardown stays linear in the number of objects.
void Scene::RemoveRoot(GameObject& object) {
    const auto it = std::find(roots.rbegin(), roots.rend(), &object);
    if (it != roots.rend())
        roots.erase(std::next(it).base());
}

size_t Scene::RootIndexOf(const GameObject& object) const {
    const auto it = std::find(roots.begin(), roots.end(), &object);
    return static_cast<size_t>(it - roots.begin());
}

void Scene::Free(GameObject& object) {
    RemoveRoot(object);
    const auto it =
        std::find_if(objects.rbegin(), objects.rend(), [&](const auto& p) { return p.get() == &object; });
    if (it != objects.rend())
        objects.erase(std::next(it).base());
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->Name() != first)
            continue;
        if (slash == std::string_view::npos)
            return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    // By index: roots added during the walk are visited too, and nothing is copied.
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i]->VisitHierarchy(true, [&](const GameObject& go) {
            fn(const_cast<GameObject&>(go));
            return true;
        });
    }
}
