#include "player/CameraManager.h"

#include <limits>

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
}

void CameraManager::Awake() {
    Instance = this;
    ownTransform = &transform();
    Time::SetTargetFrameRate(kTargetFrameRate);
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(this, &CameraManager::OnGameEnding));
        listenedBus = bus;
    }
    EvaluateZoomLevel();
}

void CameraManager::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(
            EventManager::EventDelegate<GameFinishedEvent>(this, &CameraManager::OnGameEnding));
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

    if (isFollowingPlayer) {
        EvaluateZoomLevel();
        if (playerNode) {
            const glm::vec3 p = playerNode->Position();
            glm::vec3 focus = p;
            if (isFollowingSabre) {
                if (const Transform* sabreNode = sabreTransform.Get())
                    focus = p - (p - sabreNode->Position()) * kSabreFocusShare;
            }
            const glm::vec3 target = focus + offset - ownTransform->Forward() * zoomLevel;
            ownTransform->SetPosition(Math::SmoothDamp(ownTransform->Position(), target, outVelocity,
                                                       moveSpeed, kNoSpeedLimit, dt));
        }
    } else if (isEndGameCamera && playerNode) {
        const glm::vec3 target = playerNode->Position() + endGameOffset;
        ownTransform->SetPosition(Math::SmoothDamp(ownTransform->Position(), target, velocity,
                                                   moveSpeed + kEndGameExtraSmoothTime, kNoSpeedLimit, dt));
        ownTransform->LookAt(playerNode->Position(), kWorldUp);
    }

    if (isScreenShaking) {
        CameraShake();
        screenShakeCurrentDuration += dt;
        if (screenShakeCurrentDuration >= screenShakeDuration)
            isScreenShaking = false;
    }
}

void CameraManager::CameraShake() {
    const float shakeX = Random::Range(-1.0f, 1.0f);
    const float shakeY = Random::Range(-1.0f, 1.0f);
    const glm::vec3 p = ownTransform->Position();
    ownTransform->SetPosition(
        {p.x + shakeX * screenShakeMagnitude, p.y + shakeY * screenShakeMagnitude, p.z});
}

void CameraManager::ScreenshakeShock() {
    screenShakeMagnitude = kShockMagnitude;
    screenShakeCurrentDuration = 0.0f;
    screenShakeDuration = kShockDuration;
    isScreenShaking = true;
}

void CameraManager::OnGameEnding(const GameFinishedEvent& /*e*/) {
    isFollowingPlayer = false;
    isEndGameCamera = true;
}

void CameraManager::FollowSabre(bool follow) {
    isFollowingSabre = follow;
}
