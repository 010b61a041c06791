#pragma once
// A small play scene for the enemy tests, built in code: bus, world pool with an expandable
// "BasicOpponent" template and a "SwordHit" effect, UI pool with "PlusOne" markers, recording
// stand-ins for the session, the player's targeting and the saber's feedback, the player's body
// (layer 8) and a saber hit box (layer 11) whose contacts the tests hand to the enemies, and
// optionally a flat navigation floor. It needs nothing of the player or the game flow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyGroup.h"
#include "enemies/Opponent.h"
#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "PlayDoubles.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameStartedEvent.h"
#include "pickups/PlusOne.h"
#include "pools/Pool.h"
#include "pools/UIPool.h"
#include "tests/support/StateController.h"

class EnemyFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kEnemyMass = 20.0f;

    void SetUp() override {
        if (usePhysics)
            engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<Haptics>())
            .AddDevice(haptics = std::make_shared<RecordingHaptics>());
        scene = &engine.CreateEmptyScene("Play");
        for (int i = 0; i < 4; ++i) {
            auto m = std::make_shared<Material>();
            m->baseColor = glm::vec4(0.2f * static_cast<float>(i + 1), 0.3f, 0.4f, 1.0f);
            lifeMaterials.push_back(m);
        }
        unhappy = Texture::Solid(glm::vec4(1, 0, 0, 1));
        damaged = Texture::Solid(glm::vec4(0, 0, 1, 1));

        engine.CreateObject("Bus").AddComponent<EventManager>();
        session = Make<RecordingSession>("GameManager", [](RecordingSession&) {});
        targeting = Make<RecordingTargeting>("Targeting", [](RecordingTargeting&) {});
        hitFeedback = Make<RecordingHitFeedback>("HitFeedback", [](RecordingHitFeedback&) {});

        GameObject& basic = templates->CreateObject("BasicOpponent");
        Configure(basic, 1);
        GameObject& swordHit = templates->CreateObject("SwordHit");
        GameObject& plusOne = templates->CreateObject("PlusOne");
        auto* markerAnimator = plusOne.AddComponent<Animator>();
        markerAnimator->controller = StateController({"Hidden", "Appear"});
        plusOne.AddComponent<PlusOne>()->ownAnimator = markerAnimator;
        pool = Make<Pool>("Pool", [&](Pool& p) {
            p.itemsToPool = {{&basic, 0, true}, {&swordHit, 1, true}};
        });
        uiPool = Make<UIPool>("UIPool", [&](UIPool& p) { p.itemsToPool = {{&plusOne, 2, true}}; });

        playerBody = &engine.CreateObject("Player");
        playerBody->SetLayer(Layers::kPlayer);
        playerCollider = playerBody->AddComponent<BoxCollider>();
        GameObject& saber = engine.CreateObject("Saber");
        saber.SetLayer(Layers::kSaber);
        saberCollider = saber.AddComponent<BoxCollider>();
    }

    // A component on a new object, set up by configure before the object's creation steps run.
    template <class T, class Fn>
    T* Make(const std::string& name, Fn configure, Transform* parent = nullptr) {
        GameObject& go = engine.CreateObject(name, parent);
        go.SetActive(false);
        T* c = go.AddComponent<T>();
        configure(*c);
        go.SetActive(true);
        return c;
    }

    static std::shared_ptr<AnimatorController> Controller(std::initializer_list<const char*> states) {
        return StateController(states);
    }

    // The parts of an enemy: trigger collider on layer 10, rigid body, body renderer, Opponent (or
    // the armed kind T).
    template <class T = Opponent>
    Opponent& Configure(GameObject& go, int life) {
        go.SetLayer(Layers::kEnemy);
        auto* collider = go.AddComponent<BoxCollider>();
        collider->isTrigger = true;
        auto* body = go.AddComponent<Rigidbody>();
        body->mass = kEnemyMass;
        body->useGravity = false;
        auto* renderer = go.AddComponent<MeshRenderer>();
        auto* animator = go.AddComponent<Animator>();
        animator->controller = StateController({"Idle", "Run"});
        Opponent* o = go.AddComponent<T>();
        o->ownAnimator = animator;
        o->skinnedMeshRenderer = renderer;
        o->life = life;
        o->lifeMaterials = lifeMaterials;
        o->ownRigidbody = body;
        o->unhappyMouthTexture = unhappy;
        o->damagedTexture = damaged;
        return *o;
    }

    EnemyGroup& MakeGroup(const std::string& name = "Group") {
        GameObject& go = engine.CreateObject(name);
        auto* zone = go.AddComponent<BoxCollider>();
        zone->isTrigger = true;
        zone->size = glm::vec3(10.0f);
        auto* group = go.AddComponent<EnemyGroup>();
        group->ownCollider = zone;
        return *group;
    }

    Opponent& PlaceEnemy(EnemyGroup* group, int life, const glm::vec3& position) {
        GameObject& go = engine.CreateObject("Enemy", group ? &group->transform() : nullptr);
        go.SetActive(false);
        go.transform().SetPosition(position);
        Opponent& o = Configure(go, life);
        go.SetActive(true);
        return o;
    }

    // Contacts from physics (set usePhysics in the constructor): the player's body and the saber's hit
    // box get kinematic bodies, the body at (0, 0, -10) and the hit box out of the way at (20, 0, 0).
    void MakeContactBodies() {
        playerBody->AddComponent<Rigidbody>()->isKinematic = true;
        playerBody->transform().SetPosition(glm::vec3(0, 0, -10));
        saberCollider->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
        saberCollider->isTrigger = true;
        saberCollider->gameObject().transform().SetPosition(glm::vec3(20, 0, 0));
    }
    // Frames of exactly one fixed step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.GetTime().fixedDeltaTime);
    }

    // A flat walkable floor, top at height 0, centred on the origin.
    void MakeNavFloor(float size = 30.0f) {
        GameObject& floor = engine.CreateObject("Floor");
        floor.SetActive(false);
        GameObject& slab = engine.CreateObject("Slab", &floor.transform());
        slab.transform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
        slab.AddComponent<BoxCollider>()->size = glm::vec3(size, 1.0f, size);
        floor.AddComponent<NavMeshSurface>();
        floor.SetActive(true);
        ASSERT_GT(floor.GetComponent<NavMeshSurface>()->PolygonCount(), 0);
    }

    void SaberHits(Opponent& o) { o.OnTriggerEnter(*saberCollider); }
    void PlayerTouches(Opponent& o) { o.OnTriggerEnter(*playerCollider); }
    void StartPlay() {
        EventManager::Instance()->QueueEvent(std::make_shared<GameStartedEvent>(&playerBody->transform()));
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    std::vector<Opponent*> ActiveOpponents() const {
        std::vector<Opponent*> out;
        scene->ForEachObject([&](GameObject& go) {
            if (go.ActiveInHierarchy())
                go.GetComponents(out);
        });
        return out;
    }
    std::vector<GameObject*> ActiveMarkers() const {
        std::vector<GameObject*> out;
        scene->ForEachObject([&](GameObject& go) {
            if (go.ActiveInHierarchy() && go.GetComponent<PlusOne>())
                out.push_back(&go);
        });
        return out;
    }
    // The base colour and main texture of the enemy body's own material copy.
    static glm::vec4 BodyColour(Opponent& o) { return o.skinnedMeshRenderer->MaterialInstance().baseColor; }
    static std::shared_ptr<Texture> BodyTexture(Opponent& o) {
        return o.skinnedMeshRenderer->MaterialInstance().mainTexture;
    }
    int LightImpacts() const {
        int n = 0;
        for (HapticPattern p : haptics->played)
            n += p == HapticPattern::LightImpact;
        return n;
    }

    // Set in a derived constructor: contacts then come from a PhysicsWorld instead of the tests.
    bool usePhysics = false;
    Engine engine;
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
    Scene* scene = nullptr;
    std::shared_ptr<RecordingHaptics> haptics;
    std::vector<std::shared_ptr<Material>> lifeMaterials;
    std::shared_ptr<Texture> unhappy, damaged;
    RecordingSession* session = nullptr;
    RecordingTargeting* targeting = nullptr;
    RecordingHitFeedback* hitFeedback = nullptr;
    Pool* pool = nullptr;
    UIPool* uiPool = nullptr;
    GameObject* playerBody = nullptr;
    BoxCollider* playerCollider = nullptr;
    BoxCollider* saberCollider = nullptr;
};
