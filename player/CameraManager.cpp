/*
 * Moves the camera rig once per frame in LateUpdate, in one of three modes: a swing to and from a
 * preview view, a follow of the player that may lean towards the saber, or an end-of-game view.
 * The first two need isFollowingPlayer, which the GameFinishedEvent handler clears. ShowPreview,
 * FollowSabre, ScreenshakeShock and the handler set state that LateUpdate then acts on. Screen
 * shake comes last, on top of the position the mode has chosen.
 */
#include "player/CameraManager.h"

#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"

Ref<CameraManager> CameraManager::Instance;

namespace {
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);
}  // namespace

void CameraManager::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("mainCamera", mainCamera);
    v.Field("playerTransform", playerTransform);
    v.Field("sabreTransform", sabreTransform);
    v.Field("offset", offset);
    v.Field("endGameOffset", endGameOffset);
    v.Field("moveSpeed", moveSpeed);
    v.Field("previewOffset", previewOffset);
    v.Field("previewAim", previewAim);
}

void CameraManager::Awake() {
    Instance = this;
    ownTransform = &transform();
    // The follow mode never sets a rotation, so Preview needs this one to hand back the original
    // view when its swing ends.
    restRotation = ownTransform->Rotation();
    Time::SetTargetFrameRate(kTargetFrameRate);
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(this, &CameraManager::OnGameEnding));
        // Remembered so that OnDestroy unsubscribes from the very bus used here, or skips it if
        // that bus is already gone.
        listenedBus = bus;
    }
    EvaluateZoomLevel();
}

void CameraManager::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(
            EventManager::EventDelegate<GameFinishedEvent>(this, &CameraManager::OnGameEnding));
    // A manager that woke later may have taken over Instance; clearing it then would drop the
    // wrong one.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void CameraManager::Start() {
    isFollowingPlayer = true;
}

void CameraManager::EvaluateZoomLevel() {
    const Camera* camera = mainCamera.Get();
    const Transform* playerNode = playerTransform.Get();
    const Transform* sabreNode = sabreTransform.Get();
    // With one of the three missing, zoomLevel keeps its last value.
    if (!camera || !playerNode || !sabreNode)
        return;
    const glm::vec3 p = playerNode->Position();
    const glm::vec3 s = sabreNode->Position();
    const glm::vec2 a(camera->WorldToViewportPoint(p));
    // Half the player–saber distance beyond the player, away from the saber (not their midpoint).
    const glm::vec2 b(camera->WorldToViewportPoint(p + (p - s) / 2.0f));
    const float d = glm::distance(a, b);
    const float dt = Time::DeltaTime();
    zoomLevel = Math::SmoothDamp(zoomLevel, kZoomPerViewport * d + 1.0f, zoomVelocity, dt, kNoSpeedLimit, dt);
}

void CameraManager::LateUpdate() {
    const float dt = Time::DeltaTime();
    const Transform* playerNode = playerTransform.Get();

    // previewShare above 0 keeps this branch active after ShowPreview(false) until the swing back
    // is done. Otherwise the follow would take over midway with the preview's rotation.
    if (isFollowingPlayer && playerNode && (isPreviewing || previewShare > 0.0f)) {
        Preview(*playerNode, dt);
    } else if (isFollowingPlayer) {
        EvaluateZoomLevel();
        if (playerNode) {
            const glm::vec3 p = playerNode->Position();
            glm::vec3 focus = p;
            if (isFollowingSabre) {
                // Slides the focus along the line from player to saber: a share of 0 would stay on
                // the player, 1 would sit on the saber.
                if (const Transform* sabreNode = sabreTransform.Get())
                    focus = p - (p - sabreNode->Position()) * kSabreFocusShare;
            }
            // Backs away along the current view direction, so a larger zoom shows more without
            // turning the camera. moveSpeed is passed as the smoothing time: raising it makes the
            // rig slower.
            const glm::vec3 target = focus + offset - ownTransform->Forward() * zoomLevel;
            ownTransform->SetPosition(Math::SmoothDamp(ownTransform->Position(), target, outVelocity,
                                                       moveSpeed, kNoSpeedLimit, dt));
        }
    } else if (isEndGameCamera && playerNode) {
        const glm::vec3 target = playerNode->Position() + endGameOffset;
        ownTransform->SetPosition(Math::SmoothDamp(ownTransform->Position(), target, velocity,
                                                   moveSpeed + kEndGameExtraSmoothTime, kNoSpeedLimit, dt));
        // Turned after the move, because the direction to the player depends on the new position.
        ownTransform->LookAt(playerNode->Position(), kWorldUp);
    }

    if (isScreenShaking) {
        // Has to follow the positioning above, as the preview sets an absolute position that would
        // wipe out an earlier offset.
        CameraShake();
        screenShakeCurrentDuration += dt;
        if (screenShakeCurrentDuration >= screenShakeDuration)
            isScreenShaking = false;
    }
}

namespace {
// A point of the swing between two offsets from the character: the horizontal distance and the
// height are blended, and the bearing turns the short way round (the same way every time when the
// two are opposite), so the camera never passes over the head.
glm::vec3 SwingOffset(const glm::vec3& from, const glm::vec3& to, float share) {
    // Bearings are measured from +z towards +x, hence atan2(x, z) here and sin for x, cos for z in
    // the result.
    const float fromBearing = std::atan2(from.x, from.z);
    float turn = std::atan2(to.x, to.z) - fromBearing;
    // Going from 170 to -170 degrees gives -340, which this turns into +20.
    turn = std::remainder(turn, 2.0f * glm::pi<float>());
    // For opposite bearings rounding may yield either sign of a half turn; fixing it to plus keeps
    // the side from changing between frames.
    if (std::abs(std::abs(turn) - glm::pi<float>()) < 1e-4f)
        turn = glm::pi<float>();
    const float bearing = fromBearing + turn * share;
    const float radius = glm::mix(glm::length(glm::vec2(from.x, from.z)), glm::length(glm::vec2(to.x, to.z)), share);
    return {radius * std::sin(bearing), glm::mix(from.y, to.y, share), radius * std::cos(bearing)};
}
}  // namespace

void CameraManager::ShowPreview(bool show) {
    if (show == isPreviewing)
        return;
    isPreviewing = show;
    // Taken only when no swing is under way. Reversing midway keeps the first starting offset, so
    // the path stays the same and the camera doesn't jump.
    if (show && previewShare == 0.0f && playerTransform)
        previewFrom = ownTransform->Position() - playerTransform->Position();
}

// At the end of the swing back the rig stands where the follow left it, on the scene's rotation.
void CameraManager::Preview(const Transform& player, float dt) {
    const float target = isPreviewing ? 1.0f : 0.0f;
    previewShare = Math::SmoothDamp(previewShare, target, previewShareVelocity, kPreviewGlideTime, kNoSpeedLimit, dt);
    // Smoothing only creeps up on its target. The snap makes the share exactly 0 or 1, which the
    // comparisons with 0 here, in ShowPreview and in LateUpdate rely on.
    if (std::abs(previewShare - target) < 1e-4f) {
        previewShare = target;
        previewShareVelocity = 0.0f;
    }
    const glm::vec3 p = player.Position();
    const glm::vec3 at = p + SwingOffset(previewFrom, previewOffset, previewShare);
    ownTransform->SetPosition(at);
    if (previewShare == 0.0f) {
        ownTransform->SetRotation(restRotation);
        // This speed dates from before the preview; keeping it would give the follow a jolt on its
        // first frame.
        outVelocity = glm::vec3(0.0f);
        return;
    }
    // The point looked at slides from the one nearest the player on the follow view's axis to the
    // preview's, so the character stays in sight all the way round.
    const glm::vec3 forward = restRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // With forward (0, 0, 1) and previewFrom (0, 5, -8) the result is (0, 5, 0). Seen from the
    // starting offset that lies straight ahead along forward, so the swing begins without a jump
    // in rotation.
    const glm::vec3 followAim = previewFrom - forward * glm::dot(previewFrom, forward);
    ownTransform->SetRotation(Math::LookRotation(p + glm::mix(followAim, previewAim, previewShare) - at, kWorldUp));
}

void CameraManager::CameraShake() {
    const float shakeX = Random::Range(-1.0f, 1.0f);
    const float shakeY = Random::Range(-1.0f, 1.0f);
    const glm::vec3 p = ownTransform->Position();
    // Shifts along the world's x and y axes, each by at most screenShakeMagnitude; z is untouched.
    ownTransform->SetPosition(
        {p.x + shakeX * screenShakeMagnitude, p.y + shakeY * screenShakeMagnitude, p.z});
}

void CameraManager::ScreenshakeShock() {
    screenShakeMagnitude = kShockMagnitude;
    // A shock during a running shake starts the full duration again rather than adding to it.
    screenShakeCurrentDuration = 0.0f;
    screenShakeDuration = kShockDuration;
    isScreenShaking = true;
}

void CameraManager::OnGameEnding(const GameFinishedEvent& /*e*/) {
    // Ends a preview too, even in mid-swing; the end-of-game view eases on from wherever the rig
    // stands.
    isFollowingPlayer = false;
    isEndGameCamera = true;
}

void CameraManager::FollowSabre(bool follow) {
    // Only the focus point changes; the follow's smoothing turns the switch into a glide.
    isFollowingSabre = follow;
}
