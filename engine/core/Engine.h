#pragma once
// The engine: scenes, the frame loop, time, randomness, deferred destruction, routines and the
// systems (physics, navigation, rendering, input) that hook into the frame.
//
// One frame (Tick), in this order:
//   1. input is read (systems' ReadInput)
//   2. frame time is taken (Time::Advance)
//   3. physics fixed steps (systems' FixedStep, 0.02 s each, accumulated, at most maxFixedSteps)
//   4. Start of components that have not had one
//   5. Update (execution order of the type, then creation order)
//   6. routines waiting for seconds or for the next frame resume
//   7. LateUpdate, then systems' AfterUpdate
//   8. rendering (systems' Render), when rendering is on
//   9. routines waiting for the end of the frame resume
//  10. deferred destroys, then a requested scene load
// What an engine owns is its own: its scenes and their objects, its systems, its time and
// randomness, and its sets of enabled components (ComponentSet.h). Two engines live side by side.
// The static readers (Time, Random, Camera::Main, NavMesh::SamplePosition…) read the *current*
// engine: the one running a frame, a scene change or the lifecycle steps of one of its objects, else
// the last constructed one still alive (CurrentScope picks one for other code outside frames).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentSet.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

class Component;
class GameObject;
class Scene;
class Transform;

enum class FramePhase {
    Idle,
    Input,
    Physics,
    Start,
    Update,
    Routines,
    LateUpdate,
    Render,
    EndOfFrame,
    Cleanup
};

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Instance();  // asserts that an engine exists
    // Makes an engine the current one for its lifetime, then restores the one before.
    class CurrentScope {
    public:
        explicit CurrentScope(Engine& engine);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Engine* saved;
    };

    // The enabled components of each kind, of this engine's scenes.
    ComponentSets& Sets() { return sets; }
    // The enabled T of the current engine (none without one): the static readers' source.
    template <class T>
    static const std::vector<T*>& EnabledOfCurrent() {
        static const std::vector<T*> none;
        Engine* e = Current();
        return e ? e->sets.Of<T>().Items() : none;
    }

    Time& GetTime() { return time; }
    Random& GetRandom() { return random; }
    RoutineScheduler& Routines() { return routines; }
    FramePhase Phase() const { return phase; }

    // The scene list: build index → a builder that fills a fresh scene with its objects.
    void AddSceneToBuild(int buildIndex, std::string name, SceneBuilder builder);
    bool HasScene(int buildIndex) const;
    // Replaces the active scene at the end of this frame (a later request in the same frame wins).
    void LoadScene(int buildIndex);
    // Replaces the active scene now; only between frames (start-up, tests).
    void LoadSceneImmediately(int buildIndex);
    // Makes an empty running scene the active one now (tests, empty runs).
    Scene& CreateEmptyScene(std::string name = "Empty");
    Scene* ActiveScene() const { return activeScene.get(); }
    // A scene that never runs, for templates. The caller owns it and must keep it alive while
    // copies are made from it.
    static std::unique_ptr<Scene> CreateTemplateScene(std::string name);

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A deep copy of original's tree in the active scene, named "<name>(Clone)". References between
    // the copied objects and components point into the copy; references to anything else stay.
    // With a parent the local placement is kept unless instantiateInWorldSpace.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                            bool instantiateInWorldSpace = false);
    GameObject& Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // Frees the object (with its children) or the component at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // One frame with the given raw frame duration (seconds).
    void Tick(float rawDeltaTime);
    // The quit step: OnApplicationQuit for every component, then the active scene ends.
    void Quit();
    bool HasQuit() const { return quit; }

    bool renderingEnabled = false;
    int maxFixedSteps = 8;
    // When set, every Tick writes the wall time of its steps here (--profile).
    FrameProfile* profile = nullptr;

    // Systems: owned here, stepped at their frame steps in the order added.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        static_cast<EngineSystem&>(ref).owner = this;
        systemIndex.push_back({typeid(T), system.get()});
        systems.push_back(std::move(system));
        return ref;
    }
    // Adds a system to be stepped just before `next` (a system of this engine): a system that
    // joins after the others were assembled, in the place the frame order gives it.
    template <class T>
    T& InsertSystemBefore(std::unique_ptr<T> system, const EngineSystem& next) {
        T& ref = *system;
        static_cast<EngineSystem&>(ref).owner = this;
        systemIndex.push_back({typeid(T), system.get()});
        systems.insert(PositionOf(next), std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& [type, system] : systemIndex) {
            if (type == typeid(T))
                return static_cast<T*>(system);
        }
        return nullptr;
    }
    void RemoveAllSystems();

    // Runs OnGUI of every active, enabled component (called by the overlay pass of step 8).
    void CallOnGUI();
    // Runs the Start step now for the components waiting for it (frame step 4).
    void RunStartStep();

private:
    friend class Lifecycle;
    friend class Component;

    void UnloadActiveScene();
    void StartScene(std::unique_ptr<Scene> scene);
    void RunUpdateStep(bool late);
    void RunCleanupStep();
    void RebuildUpdateLists();
    std::vector<std::unique_ptr<EngineSystem>>::iterator PositionOf(const EngineSystem& system);

    Time time;
    Random random;
    RoutineScheduler routines;
    FramePhase phase = FramePhase::Idle;
    double fixedAccumulator = 0.0;
    bool quit = false;

    struct SceneEntry {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> sceneList;
    std::unique_ptr<Scene> activeScene;
    int pendingSceneLoad = -1;

    std::vector<Component*> startQueue;
    std::vector<Component*> updateList;
    std::vector<Component*> lateUpdateList;
    bool updateListsDirty = true;
    std::vector<GameObject*> pendingObjectDestroys;
    std::vector<Component*> pendingComponentDestroys;

    ComponentSets sets;
    std::vector<std::unique_ptr<EngineSystem>> systems;
    std::vector<std::pair<std::type_index, EngineSystem*>> systemIndex;
};
