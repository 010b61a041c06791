#pragma once
// The lifecycle rules in one place (see docs/engine.md):
// - creation (Awake) once, when the component exists on an object that is active in hierarchy in a
//   running scene, else at the object's first activation;
// - OnEnable at every change to "enabled and active in hierarchy", OnDisable at every change back;
// - activation walks the subtree parents first, deactivation children first (the reverse order);
// - deactivating an object ends the routines of the components that stop being active.
#include <vector>

class Component;
class GameObject;

class Lifecycle {
public:
    static bool Runs(const GameObject& object);
    static void OnComponentAdded(Component& component);
    static void OnEnabledChanged(Component& component);
    static void SetActive(GameObject& object, bool value);
    // Brings active-in-hierarchy flags under object in line with its own flag and its parent's,
    // running the enable or disable steps of what changed.
    static void ApplyActivation(GameObject& object);
    // Creation steps for a freshly built tree (a copy, or a whole scene's roots).
    static void RunCreation(GameObject& root);
    // Recomputes active-in-hierarchy flags under root from its parent (no steps run).
    static void RefreshActiveFlags(GameObject& root);
    // Disable and destroy steps for a subtree, children first; frees nothing.
    static void EndSubtree(GameObject& root, std::vector<GameObject*>& nodes);

private:
    static void Awake(Component& c);
    static void Enable(Component& c);
    static void Disable(Component& c);
    static void CollectChanged(GameObject& node, bool parentActive, std::vector<GameObject*>& changed);
};
