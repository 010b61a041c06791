/*
 * Runs scenes through their life: a scene is filled by its builder, started, stepped by Tick and
 * unloaded. Destroy and LoadScene only record requests, and the cleanup step at the end of a frame
 * carries them out, so objects are not freed under the passes that walk them. The start queue, the
 * update lists and the pending destroys hold raw pointers into the active scene and must be
 * cleared or marked dirty whenever components go. Entry points that run lifecycle steps make their
 * engine current for that time through CurrentScope.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <iterator>

#include "engine/core/Cloner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {
// The engine running a frame or a scene change, else the last constructed one still alive.
Engine* gCurrent = nullptr;
// Engines alive, oldest first: when the current one goes, the newest remaining one takes over.
std::vector<Engine*>& LiveEngines() {
    // Built at first use, so an engine constructed during static initialisation already finds the
    // list.
    static std::vector<Engine*> live;
    return live;
}
// Adds the time since the last mark to a phase of the profile, when there is one.
class PhaseClock {
public:
    explicit PhaseClock(FrameProfile* profile) : profile(profile) {
        // Each tick starts from a zeroed profile; without a profile the clock is not read.
        if (profile) {
            *profile = {};
            last = std::chrono::steady_clock::now();
        }
    }
    // Adds instead of assigning, because a phase can be marked several times in one frame, as
    // Render and Ui are.
    void Mark(ProfiledPhase phase) {
        if (!profile)
            return;
        const auto now = std::chrono::steady_clock::now();
        (*profile)[phase] += std::chrono::duration<double>(now - last).count();
        last = now;
    }

private:
    FrameProfile* profile;
    std::chrono::steady_clock::time_point last;
};
}  // namespace

Engine::Engine() {
    LiveEngines().push_back(this);
    gCurrent = this;
}

Engine::~Engine() {
    {
        // The scene ends while the systems still exist, since unloading notifies them. The inner
        // block closes the scope before this engine leaves the live list; the scope may restore
        // this very engine, and the check below then hands over to the newest one left.
        CurrentScope scope(*this);
        UnloadActiveScene();
        routines.StopAll();
        RemoveAllSystems();
    }
    std::erase(LiveEngines(), this);
    if (gCurrent == this)
        gCurrent = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

Engine* Engine::Current() {
    return gCurrent;
}

Engine& Engine::Instance() {
    assert(gCurrent && "no Engine exists");
    return *gCurrent;
}

Engine::CurrentScope::CurrentScope(Engine& engine) : saved(gCurrent) {
    gCurrent = &engine;
}

Engine::CurrentScope::~CurrentScope() {
    // An engine that ended inside the scope is not brought back.
    const auto& live = LiveEngines();
    gCurrent = std::find(live.begin(), live.end(), saved) != live.end() ? saved
               : live.empty()                                          ? nullptr
                                                                       : live.back();
}

void Engine::RemoveAllSystems() {
    // Cleared first so that GetSystem finds nothing while systems are being destroyed, last in the
    // list first.
    systemIndex.clear();
    while (!systems.empty())
        systems.pop_back();
}

std::vector<std::unique_ptr<EngineSystem>>::iterator Engine::PositionOf(const EngineSystem& system) {
    const auto at = std::find_if(systems.begin(), systems.end(),
                                 [&](const std::unique_ptr<EngineSystem>& s) { return s.get() == &system; });
    assert(at != systems.end() && "not a system of this engine");
    return at;
}

void Engine::AddSceneToBuild(int buildIndex, std::string name, SceneBuilder builder) {
    // A build index has at most one entry: adding index 2 again replaces its name and builder.
    std::erase_if(sceneList, [&](const SceneEntry& e) { return e.buildIndex == buildIndex; });
    sceneList.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool Engine::HasScene(int buildIndex) const {
    return std::any_of(sceneList.begin(), sceneList.end(),
                       [&](const SceneEntry& e) { return e.buildIndex == buildIndex; });
}

void Engine::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the scene list");
        return;
    }
    // Read by RunCleanupStep, where a value below 0 means that no load is wanted.
    pendingSceneLoad = buildIndex;
}

void Engine::LoadSceneImmediately(int buildIndex) {
    CurrentScope scope(*this);
    const auto it = std::find_if(sceneList.begin(), sceneList.end(),
                                 [&](const SceneEntry& e) { return e.buildIndex == buildIndex; });
    if (it == sceneList.end()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the scene list");
        return;
    }
    // An unknown index has returned by now, so a failed request leaves the active scene running.
    UnloadActiveScene();
    auto scene = std::make_unique<Scene>(it->name, buildIndex, this);
    it->builder(*scene);
    // The builder has filled the scene before it is marked running; the creation steps of its
    // objects follow here.
    StartScene(std::move(scene));
}

Scene& Engine::CreateEmptyScene(std::string name) {
    CurrentScope scope(*this);
    UnloadActiveScene();
    StartScene(std::make_unique<Scene>(std::move(name), -1, this));
    return *activeScene;
}

std::unique_ptr<Scene> Engine::CreateTemplateScene(std::string name) {
    return std::make_unique<Scene>(std::move(name), -1);
}

void Engine::StartScene(std::unique_ptr<Scene> scene) {
    activeScene = std::move(scene);
    activeScene->running = true;
    updateListsDirty = true;
    // Creation steps in hierarchy order, root by root; roots created meanwhile wait for their own.
    const std::vector<GameObject*> roots = activeScene->RootObjects();
    for (GameObject* root : roots) {
        if (Object::IsAlive(root->Id()))
            Lifecycle::RunCreation(*root);
    }
    // Systems hear of the scene after the creation steps of its roots but before the next Start
    // step.
    for (auto& s : systems)
        s->OnSceneLoaded(*activeScene);
}

void Engine::UnloadActiveScene() {
    if (!activeScene)
        return;
    // Systems are told while the objects still exist, so they can let go of them first.
    for (auto& s : systems)
        s->OnSceneUnloading(*activeScene);
    std::vector<GameObject*> nodes;
    // Roots in reverse, each subtree children first: the reverse of the creation order.
    while (!activeScene->roots.empty()) {
        GameObject* root = activeScene->roots.back();
        Lifecycle::EndSubtree(*root, nodes);
        // Relies on parents being listed before their children: nodes {root, a, b} are freed as b,
        // a, root.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            GameObject* node = *it;
            if (Transform* p = node->transform().Parent()) {
                // From the back: children end last first, so that this stays linear.
                auto& siblings = p->children;
                // The base of a reverse iterator lies one past its element, hence the extra step:
                // for c in {a, b, c}, next(it).base() points at c itself.
                siblings.erase(std::next(std::find(siblings.rbegin(), siblings.rend(), &node->transform())).base());
            }
            activeScene->Free(*node);
        }
    }
    activeScene->running = false;
    activeScene.reset();
    // These lists hold raw pointers to components and objects that have just been freed.
    startQueue.clear();
    updateList.clear();
    lateUpdateList.clear();
    pendingObjectDestroys.clear();
    pendingComponentDestroys.clear();
    updateListsDirty = true;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    if (!activeScene)
        CreateEmptyScene();
    return activeScene->CreateObject(std::move(name), parent);
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool instantiateInWorldSpace) {
    if (!activeScene)
        CreateEmptyScene();
    return Cloner::Clone(original, *activeScene, parent, instantiateInWorldSpace);
}

GameObject& Engine::Instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    if (!activeScene)
        CreateEmptyScene();
    const Cloner::Placement at{position, rotation};
    return Cloner::Clone(original, *activeScene, parent, true, &at);
}

void Engine::Destroy(GameObject& object) {
    // The flag keeps an object from being queued, and so freed, twice.
    if (object.destroyRequested)
        return;
    object.destroyRequested = true;
    pendingObjectDestroys.push_back(&object);
}

void Engine::Destroy(Component& component) {
    // A transform cannot go alone: destroying it destroys its object.
    if (&component == &component.gameObject().transform()) {
        Destroy(component.gameObject());
        return;
    }
    if (component.destroyRequested)
        return;
    component.destroyRequested = true;
    pendingComponentDestroys.push_back(&component);
}

void Engine::Tick(float rawDeltaTime) {
    if (quit)
        return;
    CurrentScope scope(*this);
    PhaseClock clock(profile);
    phase = FramePhase::Input;
    for (auto& s : systems)
        s->ReadInput();

    time.Advance(rawDeltaTime);
    clock.Mark(ProfiledPhase::Input);

    phase = FramePhase::Physics;
    // Unused time carries over: with 0.02 s steps, an accumulated 0.05 s runs two steps and leaves
    // 0.01 s for the next frame.
    fixedAccumulator += time.deltaTime;
    int steps = 0;
    // A small tolerance keeps 0.02 s steps from drifting a frame late through float rounding.
    while (fixedAccumulator + 1e-7 >= time.fixedDeltaTime && steps < maxFixedSteps) {
        for (auto& s : systems)
            s->FixedStep(time.fixedDeltaTime);
        fixedAccumulator -= time.fixedDeltaTime;
        ++steps;
    }
    // Drops a backlog that the step limit could not clear, so that a slow frame does not burden
    // the following ones. With 8 steps of 0.02 s, an accumulated 0.5 s simulates 0.16 s and
    // forgets the remaining 0.34 s; a remainder of one step or less is kept.
    if (steps == maxFixedSteps && fixedAccumulator > time.fixedDeltaTime)
        fixedAccumulator = 0.0;
    clock.Mark(ProfiledPhase::Physics);

    phase = FramePhase::Start;
    RunStartStep();

    phase = FramePhase::Update;
    RunUpdateStep(false);
    clock.Mark(ProfiledPhase::Update);

    phase = FramePhase::Routines;
    routines.ResumeTimed(time.frameCount, time.deltaTime);
    clock.Mark(ProfiledPhase::Routines);

    phase = FramePhase::LateUpdate;
    RunUpdateStep(true);
    for (auto& s : systems)
        s->AfterUpdate();
    clock.Mark(ProfiledPhase::LateUpdate);

    phase = FramePhase::Render;
    if (renderingEnabled) {
        for (auto& s : systems) {
            s->Render();
            // Marked after each system, because interface and other drawing may alternate in the
            // list.
            clock.Mark(s->DrawsUi() ? ProfiledPhase::Ui : ProfiledPhase::Render);
        }
    }
    clock.Mark(ProfiledPhase::Render);

    phase = FramePhase::EndOfFrame;
    routines.ResumeEndOfFrame(time.frameCount);

    phase = FramePhase::Cleanup;
    RunCleanupStep();
    clock.Mark(ProfiledPhase::EndOfFrame);
    phase = FramePhase::Idle;
}

void Engine::RunStartStep() {
    // Components enabled by a Start join the same pass.
    for (size_t i = 0; i < startQueue.size(); ++i) {
        // Fetched by index because Start may enable components, which can grow the queue and move
        // its storage.
        Component* c = startQueue[i];
        c->startQueued = false;
        // A component switched off while it waited is dropped here with started still false, so it
        // has not used up its one Start.
        if (c->enableCalled && !c->started && !c->destroyRequested) {
            // Set before the call, so that a Start which itself calls RunStartStep is not run
            // again.
            c->started = true;
            // The rebuild this causes lets the component have its first Update in the same frame.
            updateListsDirty = true;
            c->Start();
        }
    }
    startQueue.clear();
}

void Engine::RebuildUpdateLists() {
    updateList.clear();
    lateUpdateList.clear();
    if (activeScene) {
        for (const auto& go : activeScene->objects) {
            for (size_t i = 1; i < go->components.size(); ++i) {
                Component* c = go->components[i].get();
                if (!c->enableCalled || !c->started)
                    continue;
                if (!(c->stepsUnused & Component::kUpdateUnused))
                    updateList.push_back(c);
                if (!(c->stepsUnused & Component::kLateUpdateUnused))
                    lateUpdateList.push_back(c);
            }
        }
    }
    // Ascending execution order first: a type at -10 runs before one at 0 even if created later.
    // std::sort does not keep equal elements in place, so ties are settled here by creation index.
    const auto order = [](const Component* a, const Component* b) {
        if (a->type->executionOrder != b->type->executionOrder)
            return a->type->executionOrder < b->type->executionOrder;
        return a->creationIndex < b->creationIndex;
    };
    std::sort(updateList.begin(), updateList.end(), order);
    std::sort(lateUpdateList.begin(), lateUpdateList.end(), order);
    updateListsDirty = false;
}

void Engine::RunUpdateStep(bool late) {
    if (updateListsDirty)
        RebuildUpdateLists();
    // The list stays as it is during the pass (changes only mark it dirty); components switched
    // off during the pass are skipped, components switched on join from the next pass.
    std::vector<Component*>& list = late ? lateUpdateList : updateList;
    const uint8_t unusedFlag = late ? Component::kLateUpdateUnused : Component::kUpdateUnused;
    for (Component* c : list) {
        if (!c->enableCalled)
            continue;
        if (late) {
            c->LateUpdate();
        } else {
            c->Update();
        }
        // The base Update and LateUpdate set this bit when called. A component that does not
        // override the step therefore costs one call and is left out at the next rebuild.
        if (c->stepsUnused & unusedFlag)
            updateListsDirty = true;
    }
}

// Each round frees components first, then objects; the scene load comes after the last round. The
// limit of 16 rounds keeps destroy steps that go on requesting destroys from hanging the frame,
// and what is left stays queued for the next cleanup.
void Engine::RunCleanupStep() {
    std::vector<GameObject*> nodes;
    // Destroy steps may request more destroys: repeat until none is left.
    for (int round = 0; round < 16 && (!pendingComponentDestroys.empty() || !pendingObjectDestroys.empty());
         ++round) {
        std::vector<Component*> comps;
        // Taking the whole batch lets OnDisable and OnDestroy queue new requests without changing
        // the list being walked.
        comps.swap(pendingComponentDestroys);
        for (Component* c : comps) {
            GameObject& owner = c->gameObject();
            if (owner.destroyRequested)
                continue;  // goes with its object
            routines.StopAll(*c);
            if (Lifecycle::Runs(owner)) {
                if (c->enableCalled) {
                    // Cleared before the call, so OnDisable runs once for each OnEnable.
                    c->enableCalled = false;
                    c->OnDisable();
                }
                if (c->awoken)
                    c->OnDestroy();
            }
            // The queue must forget the pointer before the erase below frees the component. The
            // update lists may keep it for now: marked dirty, they are rebuilt before their next
            // pass.
            std::erase(startQueue, c);
            auto& list = owner.components;
            list.erase(std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }));
            updateListsDirty = true;
        }
        std::vector<GameObject*> objects;
        objects.swap(pendingObjectDestroys);
        // Keep the roots only: an object whose ancestor also goes is freed with it.
        std::vector<Ref<GameObject>> roots;
        for (GameObject* go : objects) {
            bool ancestorGoes = false;
            for (Transform* p = go->transform().Parent(); p; p = p->Parent()) {
                // The flag is a cheap first test; the search confirms that the ancestor is in this
                // batch. If A and its child B were both requested, only A becomes a root and B is
                // freed with it.
                if (p->gameObject().destroyRequested &&
                    std::find(objects.begin(), objects.end(), &p->gameObject()) != objects.end()) {
                    ancestorGoes = true;
                    break;
                }
            }
            if (!ancestorGoes)
                roots.emplace_back(go);
        }
        for (const Ref<GameObject>& ref : roots) {
            // Resolved anew for each root, since the steps of an earlier one may have ended this
            // one.
            GameObject* root = ref.Get();
            if (!root)
                continue;
            Scene* scene = root->scene;
            Lifecycle::EndSubtree(*root, nodes);
            // Only the root has to be unlinked, as its parent lives on; the nodes below it go
            // together with their parents.
            if (Transform* p = root->transform().Parent()) {
                auto& siblings = p->children;
                siblings.erase(std::find(siblings.begin(), siblings.end(), &root->transform()));
                root->transform().parent = nullptr;
            }
            for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
                scene->Free(**it);
        }
    }
    if (pendingSceneLoad >= 0) {
        const int index = pendingSceneLoad;
        // Reset before loading, so that a LoadScene called by the new scene's creation steps is
        // kept for the next cleanup.
        pendingSceneLoad = -1;
        LoadSceneImmediately(index);
    }
}

void Engine::Quit() {
    if (quit)
        return;
    CurrentScope scope(*this);
    // Set before the quit steps, so that a Quit called from one of them returns at once.
    quit = true;
    if (activeScene) {
        // Collected before any call, so that a quit step creating objects does not disturb the
        // walk. Disabled components are included as long as they had their Awake.
        std::vector<Component*> all;
        activeScene->ForEachObject([&](GameObject& go) {
            for (size_t i = 1; i < go.components.size(); ++i) {
                if (go.components[i]->awoken)
                    all.push_back(go.components[i].get());
            }
        });
        for (Component* c : all)
            c->OnApplicationQuit();
    }
    UnloadActiveScene();
}

void Engine::CallOnGUI() {
    if (!activeScene)
        return;
    activeScene->ForEachObject([](GameObject& go) {
        if (!go.ActiveInHierarchy())
            return;
        for (size_t i = 1; i < go.components.size(); ++i) {
            // Start is not required here: a component enabled after the frame's Start step can
            // draw its overlay before its Start has run.
            if (go.components[i]->enableCalled)
                go.components[i]->OnGUI();
        }
    });
}
