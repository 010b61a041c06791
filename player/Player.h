#pragma once
// The player controller, on the player's root. The root moves and turns under the joystick
// ("Horizontal" drives world X, "Vertical" world Z, unnormalised, movementSpeed units per second at
// full deflection); the character model (characterTransform) is moved onto the root every movement
// frame but faces on its own: along the joystick, towards the followed enemy (turning at up to 200
// degrees per second), or round in the spin.
//
// The throw: moving arms the saber (Lightsaber::SetLaunchable); releasing the joystick with an armed
// saber in the hand spins the model once (yaw falling 2000 degrees per second, about 0.18 s) and
// then throws the saber along the model's forward axis. The saber calls GetLightSaberBack when it
// returns; the player must move again before the next throw.
//
// The finish: a win makes the model face the camera (local yaw 180) and dance on animator layers 0
// and 1; a loss collapses the character into its ragdoll. Only the first finish after the start
// counts.
//
// Animator vocabulary: bools "Run", "SideRun", "HoldSaber", "Attack"; float "SideRunMultiplier";
// states "Throw" (layer 1) and "Dance" (layers 0 and 1); layer 1 must hold a state named like every
// clip layer 0 plays (the catch puts layer 1 back in step with layer 0 through it).
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Animator;
class Collider;
class EventManager;
class GameFinishedEvent;
class GameStartedEvent;
class Lightsaber;
class NavMeshAgent;
class Opponent;
class Rigidbody;

class Player final : public Component {
public:
    // Turn rates, degrees per second of scaled frame time.
    static constexpr float kRootTurnSpeed = 1000.0f;
    static constexpr float kFollowTurnSpeed = 200.0f;
    static constexpr float kSpinSpeed = 2000.0f;
    // The joystick counts as released below this squared deflection.
    static constexpr float kInputThresholdSqr = 1e-10f;
    static constexpr float kEndGameSpeedFactor = 1.5f;
    // Seconds between two ground checks.
    static constexpr float kGroundCheckInterval = 0.2f;
    // The fall check's ray (all layers) starts this far above the root: the root stands on the
    // ground's top face, and a ray that starts on a face does not hit it. It starts inside the
    // player's own volumes, which a ray from inside does not hit either.
    static constexpr float kGroundCheckLift = 0.5f;

    // Scene fields.
    Ref<Transform> characterTransform;
    Ref<Animator> ownAnimator;
    Ref<Collider> mainCollider;   // the body, Layers::kPlayer; disabled by the ragdoll
    Ref<Rigidbody> ownRigidbody;  // the root's body; destroyed by the ragdoll
    float movementSpeed = 6.0f;   // world units per second at full deflection
    Ref<GameObject> directionCircle;
    Ref<Transform> handTransform;
    Ref<Lightsaber> lightsaber;
    Ref<GameObject> playerCircle;
    // The ragdoll: limb i has body ragdollRigidbodies[i] (kinematic, no gravity until the collapse)
    // and collider ragdollColliders[i] (disabled until then). Keep the two lists parallel.
    std::vector<Ref<Rigidbody>> ragdollRigidbodies;
    std::vector<Ref<Collider>> ragdollColliders;
    Ref<NavMeshAgent> navMeshAgent;
    // Runs the fall check (a ray straight down every 0.2 s; nothing below loses the level) from the
    // start of play. Off unless a scene asks for it: a level with holes in its ground must not lose.
    bool useGroundCheck = false;

    // Internal state (not content fields).
    Ref<Transform> ownTransform;
    bool canMove = false;
    bool holdLightsaber = true;
    glm::vec3 localLightsaberScale{1.0f};
    glm::vec3 localLightsaberPosition{0.0f};
    glm::quat localLightsaberQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 previousPosition{0.0f};
    Ref<Transform> followedEnemy;
    bool isHitting = true;
    // The spin's working values (RotationAttack).
    glm::vec3 currentAngle{0.0f};
    float destinationAngle = 0.0f;
    float currentYAngle = 0.0f;
    bool finished = false;

    // The saber is back within reach: into the hand, with its captured placement.
    void GetLightSaberBack();
    // The wide detector's choice, or nullptr for none.
    void UpdateClosestEnemy(Opponent* opponent);
    void ActivateRagdoll();
    // movementSpeed × 1.5; calls compound.
    void EndGameSpeedUp();
    void StartHitting();
    void StopHitting();
    bool HasLightSaber() const { return holdLightsaber; }
    // True from the first spin step until the throw (or until a finish cut the spin short).
    bool IsSpinning() const { return isSpinning; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void MovementUpdate();
    void SendLightsaber();

private:
    Routine RotationAttack();
    Routine CheckGround();
    void OnGameStarted(const GameStartedEvent& e);
    void OnGameFinished(const GameFinishedEvent& e);

    Ref<EventManager> listenedBus;
    RoutineHandle spinRoutine;
    bool isSpinning = false;
};
