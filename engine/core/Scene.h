#pragma once
// A scene: the objects of one load, in creation order, with their root list in hierarchy order.
// A running scene (the engine's active one) runs lifecycle steps; a scene that never runs holds
// templates for Instantiate. A scene made by an engine knows it (Owner()); a template scene has none.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Engine;
class GameObject;
class Transform;

class Scene {
public:
    Scene(std::string name, int buildIndex, Engine* owner = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    int BuildIndex() const { return buildIndex; }
    Engine* Owner() const { return engine; }
    // True while this is the engine's active scene and its creation steps have run.
    bool IsRunning() const { return running; }

    // A new active object. In a running scene its components get their creation steps as they are
    // added; in a scene being built they get them when the scene starts.
    GameObject& CreateObject(std::string objectName, Transform* parent = nullptr);

    const std::vector<GameObject*>& RootObjects() const { return roots; }
    size_t ObjectCount() const { return objects.size(); }
    // An object by path of names from the root ("Level/Enemies/Group1"); the first match wins.
    GameObject* Find(std::string_view path) const;
    // Every object in hierarchy order (each node before its children).
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    size_t RootIndexOf(const GameObject& object) const;

private:
    friend class Engine;
    friend class GameObject;
    friend class Lifecycle;
    friend class Cloner;
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    void Free(GameObject& object);  // frees one object (no lifecycle); children must be gone

    std::string name;
    int buildIndex = -1;
    Engine* engine = nullptr;
    bool running = false;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;
};
