#pragma once
// A component: behaviour attached to a GameObject, called by the engine at its lifecycle steps.
// The steps (see docs/engine.md for the order):
//   Awake        once, when created on an active object, or at the object's first activation
//   OnEnable     every time it becomes enabled and active in hierarchy
//   Start        once, before its first Update
//   Update       every frame, in execution order then creation order
//   LateUpdate   every frame after the routines of the frame resumed
//   OnGUI        during the immediate-mode overlay pass (window runs and screenshots)
//   OnDisable    every time it stops being enabled and active in hierarchy
//   OnDestroy    once, when freed (if it had its Awake)
//   OnApplicationQuit  when the application quits, before the scene ends
//   OnTriggerEnter / OnTriggerExit  on the start and end of a trigger overlap
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Collider;
class ComponentSets;
class ComponentType;
class Engine;
class FieldVisitor;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    // The engine of the component's scene; nullptr in a template scene.
    Engine* GetEngine() const;
    const ComponentType& Type() const { return *type; }

    // The component's own switch (transforms are always enabled).
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and its object active in hierarchy.
    bool IsActiveAndEnabled() const;

    // Declares the component's content fields (see Fields.h). Call the base first when deriving.
    virtual void VisitFields(FieldVisitor& visitor);

    // Lifecycle steps: override what the component needs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { stepsUnused |= kUpdateUnused; }
    virtual void LateUpdate() { stepsUnused |= kLateUpdateUnused; }
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Resumable routines owned by this component. The first step runs at once. They end when the
    // object is deactivated or destroyed, or on request. Starting one on an inactive object logs a
    // warning and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Engine bookkeeping.
    bool HasAwoken() const { return awoken; }
    bool HasStarted() const { return started; }
    uint64_t CreationIndex() const { return creationIndex; }

protected:
    // The enabled-component sets of this component's engine (ComponentSet.h); only while its scene
    // runs (in OnEnable and OnDisable, for instance).
    ComponentSets& Sets() const;

    static constexpr uint8_t kUpdateUnused = 1;
    static constexpr uint8_t kLateUpdateUnused = 2;

private:
    friend class Engine;
    friend class GameObject;
    friend class Lifecycle;

    GameObject* owner = nullptr;
    const ComponentType* type = nullptr;
    uint64_t creationIndex = 0;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not run since
    bool destroyRequested = false;
    bool startQueued = false;
    uint8_t stepsUnused = 0;
};
