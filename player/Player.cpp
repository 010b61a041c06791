/*
 * Turns the joystick into movement, facing and the spin attack. Each frame MovementUpdate moves
 * the root, sets the model on it and turns the model to the enemy given through
 * UpdateClosestEnemy, or else along the run. Standing still with an armed saber starts
 * RotationAttack, which blocks movement for one full turn and then calls SendLightsaber; the
 * saber's catch calls GetLightSaberBack. canMove opens with the start event and closes during a
 * spin and after the finish, when OnGameFinished leads to a dance or a ragdoll.
 */
#include "player/Player.h"

#include "enemies/Opponent.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameSession.h"
#include "gamecore/GameStartedEvent.h"
#include "player/CameraManager.h"
#include "player/Lightsaber.h"

namespace {
const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);
constexpr int kOverLayer = 1;  // the animator layer played over the base layer
}  // namespace

void Player::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("characterTransform", characterTransform);
    v.Field("ownAnimator", ownAnimator);
    v.Field("mainCollider", mainCollider);
    v.Field("ownRigidbody", ownRigidbody);
    v.Field("movementSpeed", movementSpeed);
    v.Field("directionCircle", directionCircle);
    v.Field("handTransform", handTransform);
    v.Field("lightsaber", lightsaber);
    v.Field("playerCircle", playerCircle);
    v.Field("ragdollRigidbodies", ragdollRigidbodies);
    v.Field("ragdollColliders", ragdollColliders);
    v.Field("navMeshAgent", navMeshAgent);
    v.Field("useGroundCheck", useGroundCheck);
}

void Player::Awake() {
    ownTransform = &transform();
    if (Lightsaber* saber = lightsaber.Get()) {
        const Transform& t = saber->transform();
        // The pose in the hand is recorded before any throw; GetLightSaberBack puts the saber back
        // to exactly these values.
        localLightsaberPosition = t.LocalPosition();
        localLightsaberQuaternion = t.LocalRotation();
        localLightsaberScale = t.LocalScale();
    }
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(this, &Player::OnGameStarted));
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(this, &Player::OnGameFinished));
        listenedBus = bus;
    }
    // MovementUpdate turns the root itself, and the agent would compete for the rotation.
    if (NavMeshAgent* agent = navMeshAgent.Get())
        agent->updateRotation = false;
}

void Player::OnDestroy() {
    if (EventManager* bus = listenedBus.Get()) {
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &Player::OnGameStarted));
        bus->RemoveListener(EventManager::EventDelegate<GameFinishedEvent>(this, &Player::OnGameFinished));
    }
}

void Player::Update() {
    if (canMove)
        MovementUpdate();
}

// Runs after Update, so the agent gets the position of this frame's movement.
void Player::LateUpdate() {
    // The agent only follows the player; nothing asks it for a path.
    if (NavMeshAgent* agent = navMeshAgent.Get(); agent && agent->IsActiveAndEnabled())
        agent->SetNextPosition(ownTransform->Position());
}

void Player::MovementUpdate() {
    const float dt = Time::DeltaTime();
    const glm::vec3 input(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
    const bool moving = glm::dot(input, input) >= kInputThresholdSqr;
    Animator* animator = ownAnimator.Get();
    Lightsaber* saber = lightsaber.Get();

    if (moving) {
        // The stick is not normalised, so a half push gives half of movementSpeed.
        ownTransform->SetPosition(ownTransform->Position() + input * dt * movementSpeed);
        // The root moves along the stick at once, but its facing catches up by at most
        // kRootTurnSpeed × dt per frame.
        ownTransform->SetRotation(Math::RotateTowards(
            ownTransform->Rotation(), Math::LookRotation(input, kWorldUp), dt * kRootTurnSpeed));
        if (animator)
            animator->SetBool(AnimatorParameters::kRun, true);
        // Running arms the saber and stopping throws it, so after a catch the player has to move
        // again before the next spin. During the flight SetLaunchable refuses, and the next moving
        // frame tries again.
        if (saber && !saber->canBeLaunched)
            saber->SetLaunchable();
    } else {
        // Removes speed left by collisions, which would otherwise make a standing player drift.
        if (Rigidbody* body = ownRigidbody.Get())
            body->SetVelocity(glm::vec3(0.0f));
        if (animator)
            animator->SetBool(AnimatorParameters::kRun, false);
        // The spin ends at once with an unarmed saber; testing that here first spares an idle
        // frame the routine's allocation and changes nothing else.
        if (holdLightsaber && saber && saber->canBeLaunched)
            spinRoutine = StartRoutine(RotationAttack());
    }

    // The model takes its position from the root, but its rotation is handled separately below, so
    // it can face an enemy while the root faces the run.
    Transform* model = characterTransform.Get();
    if (model)
        model->SetPosition(ownTransform->Position());

    if (Transform* enemy = followedEnemy.Get()) {
        if (model) {
            glm::vec3 toEnemy = enemy->Position() - model->Position();
            // Flattened so that an enemy standing higher or lower does not tilt the model.
            toEnemy.y = 0.0f;
            model->SetRotation(Math::RotateTowards(model->Rotation(), Math::LookRotation(toEnemy, kWorldUp),
                                                   dt * kFollowTurnSpeed));
        }
        if (animator) {
            // The sign of the move along world X picks the multiplier: going from x = 2.0 to 1.9
            // gives -1. No move along X counts as 1.
            const float movedX = ownTransform->Position().x - previousPosition.x;
            animator->SetFloat(AnimatorParameters::kSideRunMultiplier, movedX < 0.0f ? -1.0f : 1.0f);
        }
    } else if (moving && model) {
        // The root's forward is already smoothed, so the model follows the same turn. Standing
        // with no enemy, it keeps its last facing.
        model->LookAt(ownTransform->Position() + ownTransform->Forward());
    }

    // Stored last, because the side-run test above needs the position from the previous update.
    previousPosition = ownTransform->Position();
}

// Runs as a routine, one step per frame. If OnGameFinished stops it midway, nothing after the loop
// runs, so there is no throw and that method has to reset isSpinning itself.
Routine Player::RotationAttack() {
    Lightsaber* saber = lightsaber.Get();
    if (!saber || !saber->canBeLaunched)
        co_return;
    isSpinning = true;
    // Stops MovementUpdate, which would otherwise start another spin on the next idle frame while
    // the saber is still armed.
    canMove = false;
    saber->SetAttackMode();

    Transform* model = characterTransform.Get();
    currentAngle = model ? model->LocalEulerAngles() : glm::vec3(0.0f);
    // A full turn ends at the heading it began with: from 90 it runs down to -270, so the throw
    // goes where the model faced before the spin.
    destinationAngle = currentAngle.y - 360.0f;
    currentYAngle = currentAngle.y;
    finished = false;
    while (!finished) {
        currentYAngle -= Time::DeltaTime() * kSpinSpeed;
        if (currentYAngle <= destinationAngle) {
            // Clamped, as a long frame would overshoot and send the throw off to the side.
            currentYAngle = destinationAngle;
            finished = true;
        }
        // Looked up again at each step, since the model may have gone while the routine waited.
        if (Transform* m = characterTransform.Get())
            m->SetLocalEulerAngles({currentAngle.x, currentYAngle, currentAngle.z});
        co_await WaitForEndOfFrame();
    }
    isSpinning = false;
    // Movement returns with the throw, so the player can run while the saber is in the air.
    canMove = true;
    SendLightsaber();
    currentAngle = glm::vec3(0.0f);
}

void Player::SendLightsaber() {
    Lightsaber* saber = lightsaber.Get();
    // Leaving here when unarmed means that the camera, hold and animator flags change only with a
    // real throw.
    if (!saber || !saber->canBeLaunched)
        return;
    if (CameraManager* camera = CameraManager::Instance.Get())
        camera->isFollowingSabre = true;
    holdLightsaber = false;
    Transform& saberTransform = saber->transform();
    // Freed from the hand first, so the arm's animation does not carry the saber along in flight.
    saberTransform.SetParent(nullptr, true);
    saberTransform.SetRotation(Math::EulerToQuat({90.0f, 0.0f, 0.0f}));
    const Transform* model = characterTransform.Get();
    // The model's forward is preferred to the root's, so the saber flies the way the character
    // faces rather than along the run.
    saber->StartBoomerang(model ? model->Forward() : ownTransform->Forward());
    if (Animator* animator = ownAnimator.Get()) {
        animator->SetBool(AnimatorParameters::kHoldSaber, false);
        animator->Play(AnimatorStates::kThrow, kOverLayer, 0.0f);
    }
}

// Called from the saber's Update at the catch. Undoes what SendLightsaber did to the camera, the
// hold flag and the parent; arming is left to MovementUpdate.
void Player::GetLightSaberBack() {
    if (CameraManager* camera = CameraManager::Instance.Get())
        camera->isFollowingSabre = false;
    holdLightsaber = true;
    Animator* animator = ownAnimator.Get();
    if (animator)
        animator->SetBool(AnimatorParameters::kHoldSaber, true);

    if (Lightsaber* saber = lightsaber.Get()) {
        Transform& saberTransform = saber->transform();
        saberTransform.SetParent(handTransform.Get(), true);
        // Written after the parent is set, because the recorded values are relative to the hand.
        saberTransform.SetLocalPosition(localLightsaberPosition);
        saberTransform.SetLocalRotation(localLightsaberQuaternion);
        saberTransform.SetLocalScale(localLightsaberScale);
    }

    if (!animator)
        return;
    // The base layer's clip is copied to the over layer at the same point, so both move in step
    // again after the throw: a clip 0.4 of the way through starts at 0.4 there too.
    const AnimatorStateInfo base = animator->GetCurrentAnimatorStateInfo(0);
    const std::string_view clip = animator->CurrentClipName(0);
    if (clip.empty())
        return;
    // The engine's Play takes a normalised position, so layer 0's normalised time goes in as it is
    // (clip length × normalised time would be seconds, and would jump ahead on clips longer than 1 s).
    animator->Play(clip, kOverLayer, base.normalizedTime);
}

// Called by FirstDetector when it chooses. Null means that no listed enemy is left: the side run
// ends and the model goes back to facing the run.
void Player::UpdateClosestEnemy(Opponent* opponent) {
    Animator* animator = ownAnimator.Get();
    if (!opponent) {
        followedEnemy = nullptr;
        if (animator)
            animator->SetBool(AnimatorParameters::kSideRun, false);
        return;
    }
    followedEnemy = &opponent->transform();
    if (animator)
        animator->SetBool(AnimatorParameters::kSideRun, true);
}

void Player::StartHitting() {
    isHitting = true;
    if (Animator* animator = ownAnimator.Get())
        animator->SetBool(AnimatorParameters::kAttack, true);
}

void Player::StopHitting() {
    isHitting = false;
    if (Animator* animator = ownAnimator.Get())
        animator->SetBool(AnimatorParameters::kAttack, false);
}

// Multiplies the current speed, so repeated calls compound.
void Player::EndGameSpeedUp() {
    movementSpeed *= kEndGameSpeedFactor;
}

void Player::OnGameStarted(const GameStartedEvent& /*e*/) {
    canMove = true;
    if (useGroundCheck)
        StartRoutine(CheckGround());
}

// Neither moving nor spinning means that play has not begun or is already over, so a repeated
// finish changes nothing.
void Player::OnGameFinished(const GameFinishedEvent& e) {
    // A finish during a spin is honoured too: left alone, the spin's end would hand the joystick
    // back to a player whose level is over. The spin stops where it is, and nothing is thrown.
    if (!canMove && !isSpinning)
        return;
    if (isSpinning) {
        StopRoutine(spinRoutine);
        isSpinning = false;
    }
    if (GameObject* circle = playerCircle.Get())
        circle->SetActive(false);
    canMove = false;
    if (Rigidbody* body = ownRigidbody.Get())
        body->SetVelocity(glm::vec3(0.0f));
    if (GameObject* circle = directionCircle.Get())
        circle->SetActive(false);

    if (!e.hasWon) {
        ActivateRagdoll();
        return;
    }
    // Root and model are set to fixed angles, so neither keeps the heading of the last run.
    ownTransform->SetEulerAngles(glm::vec3(0.0f));
    if (Transform* model = characterTransform.Get())
        model->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    if (Animator* animator = ownAnimator.Get()) {
        animator->Play(AnimatorStates::kDance, 0, 0.0f);
        // The over layer needs it too, or its own clip would go on playing over the dance.
        animator->Play(AnimatorStates::kDance, kOverLayer, 0.0f);
    }
}

// Hands the body over from animation to physics. The main collider and rigidbody go first, then
// the animator, which would otherwise keep posing the bones against the simulation; the limbs are
// released last.
void Player::ActivateRagdoll() {
    if (Collider* body = mainCollider.Get())
        body->SetEnabled(false);
    if (Rigidbody* body = ownRigidbody.Get())
        Engine::Instance().Destroy(*body);
    if (Animator* animator = ownAnimator.Get())
        animator->SetEnabled(false);
    if (Lightsaber* saber = lightsaber.Get())
        saber->Close();
    for (size_t i = 0; i < ragdollRigidbodies.size(); ++i) {
        if (Rigidbody* limb = ragdollRigidbodies[i].Get()) {
            limb->isKinematic = false;
            limb->useGravity = true;
        }
        // Bodies and colliders are paired by index. With three bodies and two colliders, the third
        // limb falls with no collider enabled for it here.
        if (i < ragdollColliders.size()) {
            if (Collider* limbCollider = ragdollColliders[i].Get())
                limbCollider->SetEnabled(true);
        }
    }
}

Routine Player::CheckGround() {
    // The first step only waits: the ray is cast from the second one on.
    bool firstStep = true;
    while (true) {
        // Lifted so that the ray starts above the ground even when the root is level with it.
        const glm::vec3 origin = ownTransform->Position() + kWorldUp * kGroundCheckLift;
        if (!firstStep && !Physics::Raycast(origin, -kWorldUp)) {
            // The loop goes on after reporting the fall; OnGameFinished ignores a repeat because
            // canMove is false by then.
            if (GameSession* session = GameSession::Current())
                session->FinishGame(false);
        }
        firstStep = false;
        co_await WaitForSeconds(kGroundCheckInterval);
    }
}
