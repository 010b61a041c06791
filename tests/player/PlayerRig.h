/*
 * Builds a whole playable scene in the constructor, so a test needs only to declare one object and
 * then drive it. Components are added and wired while the player root and the saber are still
 * inactive; the two are switched on, root first, once their references are filled in. After that,
 * time moves only through the ticking helpers, while the start and finish helpers push events into
 * the bus between frames. Tests read results straight from the public pointers, which refer to
 * objects of the engine member and are valid only as long as the rig lives.
 */
#pragma once
// A small player set-up built in code: the bus, the player's root with its body and agent, the
// character model (a separate node, as in the game scene) with a hand holding the saber, the saber's
// blade, whirling part, trail and range circle, two ragdoll limbs, and the camera rig. The joystick
// is a test input source. Frames are 1/60 s.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/WeaponTrail.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameStartedEvent.h"
#include "player/CameraManager.h"
#include "player/Lightsaber.h"
#include "player/Player.h"
#include "player/PlayerTypes.h"

namespace playertest {

// Frame length in seconds, shared with the tests so their expected values use the same step: 30
// frames make 0.5 s, 240 make 4 s.
inline constexpr float kDt = 1.0f / 60.0f;

// Reports whatever a test last stored in axes. The value holds across frames until it is changed,
// so a lasting push needs one assignment and a release needs another.
class Stick final : public InputSource {
public:
    glm::vec2 Axes() const override { return axes; }
    glm::vec2 axes{0.0f};
};

class PlayerRig {
public:
    struct Options {
        bool camera = true;     // the camera rig (its creation sets the frame-rate target)
        bool animated = false;  // the game's character rig with its animator as the model
    };
    // Delegates instead of giving the other constructor a default argument: Options{} there would
    // need the nested struct's member initializers before the enclosing class is complete, which
    // common compilers reject.
    PlayerRig() : PlayerRig(Options{}) {}
    explicit PlayerRig(Options options) {
        RegisterPlayerTypes();  // the game's execution orders: player, then saber, camera last
        engine.CreateEmptyScene("PlayerTest");
        engine.AddSystem(std::make_unique<Input>()).AddSource(stick);

        // The bus comes before the player and the saber, and StartGame and FinishGame reach it
        // through EventManager::Instance().
        engine.CreateObject("Bus").AddComponent<EventManager>();

        rootObject = &engine.CreateObject("Player");
        // Stays inactive until the references below are assigned, so the player is not activated
        // with half of its fields null.
        rootObject->SetActive(false);
        rootObject->SetLayer(Layers::kPlayer);
        body = rootObject->AddComponent<Rigidbody>();
        body->isKinematic = true;
        mainCollider = rootObject->AddComponent<BoxCollider>();
        agent = rootObject->AddComponent<NavMeshAgent>();

        if (options.animated) {
            model = &SpawnCharacterRig().transform();
            // The path must match the node names in the prefab. A missing node or animator ends
            // the set-up with an exception here, rather than as a null pointer in the middle of a
            // test.
            hand = model->Find("Hips/Torso/ArmR/HandR");
            animator = model->gameObject().GetComponent<Animator>();
            if (!hand || !animator)
                throw std::runtime_error("the character rig lacks its right hand or its animator");
        } else {
            model = &engine.CreateObject("Character").transform();
            hand = &engine.CreateObject("Hand", model).transform();
            // With the model at the origin, the hand is at height 0.5 and the saber, offset by (0,
            // 0.1, 0.05) from it, starts at (0, 0.6, 0.05).
            hand->SetLocalPosition(kHandOffset);
        }
        saberObject = &engine.CreateObject("Lightsaber", hand);
        saberObject->SetActive(false);
        saberObject->SetLayer(Layers::kSaber);
        saberObject->transform().SetLocalPosition(kSaberLocalPosition);
        saberObject->transform().SetLocalEulerAngles(kSaberLocalEuler);
        saberObject->transform().SetLocalScale(kSaberLocalScale);
        hitBox = saberObject->AddComponent<BoxCollider>();
        hitBox->isTrigger = true;
        trail = saberObject->AddComponent<WeaponTrail>();
        particles = engine.CreateObject("ChargingParticles", &saberObject->transform())
                        .AddComponent<ParticleSystem>();
        blade = &engine.CreateObject("Blade", &saberObject->transform()).transform();
        whirl = &engine.CreateObject("Whirl", &saberObject->transform()).transform();
        // Created without a parent, unlike the blade and the whirling part, so the saber's own
        // movement and scale do not carry it along.
        rangeCircle = &engine.CreateObject("RangeCircle").transform();

        // The limbs begin at rest: kinematic, without gravity and with their colliders off, so
        // they take no part in physics until something releases them.
        for (int i = 0; i < 2; ++i) {
            GameObject& limb = engine.CreateObject("Limb" + std::to_string(i), model);
            Rigidbody* rb = limb.AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            limbs[i] = rb;
            limbColliders[i] = limb.AddComponent<BoxCollider>();
            limbColliders[i]->SetEnabled(false);
        }
        playerCircle = &engine.CreateObject("PlayerCircle");
        directionCircle = &engine.CreateObject("DirectionCircle");

        player = rootObject->AddComponent<Player>();
        player->characterTransform = model;
        player->mainCollider = mainCollider;
        player->ownRigidbody = body;
        player->movementSpeed = kSpeed;
        player->directionCircle = directionCircle;
        player->handTransform = hand;
        player->playerCircle = playerCircle;
        player->ragdollRigidbodies = {limbs[0], limbs[1]};
        // One collider short: the second limb's body falls without a collider of its own.
        player->ragdollColliders = {limbColliders[0]};
        player->navMeshAgent = agent;
        // Null unless the animated option was chosen, so the plain model runs the player without
        // an animator.
        player->ownAnimator = animator;

        saber = saberObject->AddComponent<Lightsaber>();
        saber->playerTransform = &rootObject->transform();
        saber->bladeTransform = blade;
        saber->player = player;
        saber->weaponTrail = trail;
        saber->rangeCircleTransform = rangeCircle;
        saber->chargingParticles = particles;
        saber->partToRotate = whirl;
        saber->saberCollider = hitBox;
        saber->colliderHeldSize = kHeldSize;
        saber->colliderRotateSize = kRotateSize;
        saber->colliderThrownSize = kThrownSize;
        // The player and the saber refer to each other, so this half of the link has to wait until
        // the saber component exists.
        player->lightsaber = saber;

        // Nothing above may be left unassigned past this point. The camera rig comes afterwards
        // because it takes the transforms of both objects.
        rootObject->SetActive(true);
        saberObject->SetActive(true);

        if (options.camera)
            AddCameraRig();
    }

    // The camera rig: a CameraManager pitched down 50 degrees with the camera as its child.
    CameraManager& AddCameraRig() {
        // Uses the same inactive, wire, activate order as the constructor. A second call would
        // build another rig and leave the pointers on the newer one.
        rigObject = &engine.CreateObject("CameraRig");
        rigObject->SetActive(false);
        rigObject->transform().SetEulerAngles({50.0f, 0.0f, 0.0f});
        camera = engine.CreateObject("Main Camera", &rigObject->transform()).AddComponent<Camera>();
        cameraManager = rigObject->AddComponent<CameraManager>();
        cameraManager->mainCamera = camera;
        cameraManager->playerTransform = &rootObject->transform();
        cameraManager->sabreTransform = &saberObject->transform();
        cameraManager->offset = kCameraOffset;
        cameraManager->endGameOffset = kEndGameOffset;
        cameraManager->moveSpeed = 0.2f;
        rigObject->SetActive(true);
        return *cameraManager;
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Tick(kDt);
    }
    // The game's segmented character (content/prefabs/CharacterRig.prefab.json) with its animator.
    GameObject& SpawnCharacterRig() {
        RegisterAnimTypes();
        RegisterRenderTypes();
        const char* src = std::getenv("BOOM_SOURCE_DIR");
        // Without BOOM_SOURCE_DIR the content folder is looked up under the current working
        // directory, so the tests must then run from the source root.
        library = std::make_unique<ContentLibrary>(std::filesystem::path(src ? src : ".") / "content");
        std::vector<ContentError> errors;
        GameObject* characterTemplate = library->LoadTemplate("prefabs/CharacterRig.prefab.json", errors);
        if (!characterTemplate)
            throw std::runtime_error("the character rig template did not load");
        return engine.Instantiate(*characterTemplate);
    }
    // Ticks until the blade has opened (30 or 31 frames).
    void OpenBlade() {
        // The cap of 40 frames lets a blade that fails to open show up as a failed expectation
        // instead of an endless loop. Returns at once if the saber is already usable.
        for (int i = 0; i < 40 && !saber->canBeUsed; ++i)
            Tick();
    }
    // Delivers the start of play now, as the bus does at the top of a frame.
    void StartGame() { EventManager::Instance()->TriggerEvent(GameStartedEvent(&root())); }
    // Takes effect during the call, so a test can check the finished state before the next tick.
    void FinishGame(bool won) { EventManager::Instance()->TriggerEvent(GameFinishedEvent(won)); }

    // One frame of joystick input, then the stick is let go.
    void MoveOneFrame(glm::vec2 axes = {1.0f, 0.0f}) {
        // The axes must be set before the tick that reads them and cleared after it, which leaves
        // exactly one frame with input.
        stick->axes = axes;
        Tick();
        stick->axes = {0.0f, 0.0f};
    }
    // Ticks until the spin has thrown the saber; returns the frames it took (0: no throw in 30).
    int TickUntilThrown() {
        // Counting from 1 keeps 0 free to mean no throw. The check follows the tick, so a saber
        // already out of the hand on entry gives 1.
        for (int i = 1; i <= 30; ++i) {
            Tick();
            if (!player->holdLightsaber)
                return i;
        }
        return 0;
    }

    Transform& root() const { return rootObject->transform(); }
    Transform& saberTransform() const { return saberObject->transform(); }

    static constexpr float kSpeed = 6.0f;
    static constexpr glm::vec3 kHandOffset{0.0f, 0.5f, 0.0f};
    static constexpr glm::vec3 kSaberLocalPosition{0.0f, 0.1f, 0.05f};
    static constexpr glm::vec3 kSaberLocalEuler{0.0f, 0.0f, 30.0f};
    static constexpr glm::vec3 kSaberLocalScale{0.5f, 0.5f, 0.5f};
    // The held, rotating and thrown sizes all differ, so comparing the hit box with one of them
    // shows which state set it.
    static constexpr glm::vec3 kHeldSize{0.2f, 1.0f, 0.2f};
    static constexpr glm::vec3 kRotateSize{3.0f, 0.5f, 3.0f};
    static constexpr glm::vec3 kThrownSize{2.0f, 0.5f, 2.0f};
    static constexpr glm::vec3 kCameraOffset{0.0f, 12.0f, -9.0f};
    static constexpr glm::vec3 kEndGameOffset{0.0f, 3.0f, 5.0f};

    // Declared before the engine so that it is destroyed after it: objects instantiated from a
    // template go away while the library still exists.
    std::unique_ptr<ContentLibrary> library;
    Engine engine;
    // Shared between the rig and the engine's input, so a test's writes to axes are what the next
    // frame reads.
    std::shared_ptr<Stick> stick = std::make_shared<Stick>();
    GameObject* rootObject = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* mainCollider = nullptr;
    NavMeshAgent* agent = nullptr;
    Transform* model = nullptr;
    Animator* animator = nullptr;
    Transform* hand = nullptr;
    GameObject* saberObject = nullptr;
    BoxCollider* hitBox = nullptr;
    WeaponTrail* trail = nullptr;
    ParticleSystem* particles = nullptr;
    Transform* blade = nullptr;
    Transform* whirl = nullptr;
    Transform* rangeCircle = nullptr;
    Rigidbody* limbs[2] = {};
    BoxCollider* limbColliders[2] = {};
    GameObject* playerCircle = nullptr;
    GameObject* directionCircle = nullptr;
    Player* player = nullptr;
    Lightsaber* saber = nullptr;
    // This and the two camera pointers stay null until AddCameraRig has run.
    GameObject* rigObject = nullptr;
    Camera* camera = nullptr;
    CameraManager* cameraManager = nullptr;
};

// Distance on the ground plane, with height ignored: (3, 7, 4) and the origin are 5 apart.
inline float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace playertest
