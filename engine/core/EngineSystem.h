#pragma once
// A service the engine steps at fixed points of the frame (physics, navigation, rendering, input).
// Systems are owned by the engine and found by type with Engine::GetSystem<T>().
class Engine;
class Scene;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Frame step 1: read devices or the scripted timeline.
    virtual void ReadInput() {}
    // Frame step 3, once per fixed step (Time::fixedDeltaTime seconds).
    virtual void FixedStep(float /*stepSeconds*/) {}
    // Frame step 7, after the components' LateUpdate.
    virtual void AfterUpdate() {}
    // Frame step 8, when the frame is drawn.
    virtual void Render() {}
    // True for systems whose Render draws the UI over the scene (its time is the UI's in a profile).
    virtual bool DrawsUi() const { return false; }
    // Before a scene's objects end (scene change or quit).
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    // After a scene's creation steps ran.
    virtual void OnSceneLoaded(Scene& /*scene*/) {}

    // The engine this system was added to (set by Engine::AddSystem).
    Engine* Owner() const { return owner; }

private:
    friend class Engine;
    Engine* owner = nullptr;
};
