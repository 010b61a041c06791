#pragma once
// The game camera's rig. During play it follows the player's root from `offset` with a smoothed
// lag (moveSpeed seconds), pulled back along its own forward axis by zoomLevel; while the saber flies
// it aims a third of the way towards the saber, and the zoom grows with the on-screen distance
// between the player and the point mirrored from the saber (zoom → 20 × d + 1, d in viewport units).
// After the finish it glides to player + endGameOffset (moveSpeed + 1 seconds) and looks at the
// player. ScreenshakeShock adds a 0.05 s shake of up to 0.05 units in X and Y.
//
// ShowPreview turns the rig to the character for a menu panel that covers the lower screen (the
// shop): it swings round the character (not over its head) to player + previewOffset, looking at
// player + previewAim, so the looks being tried on stand in the open upper screen. Ending it swings
// the rig back the same way to its follow place and to the rotation the scene gave it.
//
// Runs in LateUpdate at a late execution order, after every Update and after the animators have
// posed the hand, so it sees this frame's player and saber. The rig's rotation comes from the scene;
// only the end-game view and the preview turn it. Sets the frame-rate target to 60 at creation.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Camera;
class EventManager;
class GameFinishedEvent;

class CameraManager final : public Component {
public:
    static constexpr int kExecutionOrder = 1000;
    static constexpr int kTargetFrameRate = 60;
    static constexpr float kZoomPerViewport = 20.0f;  // world units of pull-back per viewport unit
    static constexpr float kSabreFocusShare = 1.0f / 3.0f;
    static constexpr float kEndGameExtraSmoothTime = 1.0f;  // seconds added to moveSpeed
    static constexpr float kShockDuration = 0.05f;          // seconds
    static constexpr float kShockMagnitude = 0.05f;         // world units
    static constexpr float kPreviewGlideTime = 0.3f;        // smoothing time of the swing, seconds

    static Ref<CameraManager> Instance;

    // Scene fields.
    Ref<Camera> mainCamera;  // measures the player–saber distance on screen
    Ref<Transform> playerTransform;
    Ref<Transform> sabreTransform;
    glm::vec3 offset{0.0f, 12.0f, -8.0f};       // from the focus point while following
    glm::vec3 endGameOffset{0.0f, 3.0f, 6.0f};  // from the player after the finish
    float moveSpeed = 0.2f;                     // smoothing time of the follow, seconds
    glm::vec3 previewOffset{0.0f, 2.5f, 5.5f};  // from the player while previewing (in front of it)
    glm::vec3 previewAim{0.0f, -0.3f, 0.0f};    // the point looked at, from the player

    // Internal state (not content fields).
    Ref<Transform> ownTransform;
    glm::vec3 velocity{0.0f};  // end-game glide smoothing
    bool isFollowingPlayer = false;
    bool isFollowingSabre = false;  // the player sets it at the throw and clears it at the catch
    bool isEndGameCamera = false;
    glm::vec3 outVelocity{0.0f};  // follow smoothing
    float zoomVelocity = 0.0f;
    bool isScreenShaking = false;
    float screenShakeCurrentDuration = 0.0f;
    float screenShakeDuration = 0.08f;
    float screenShakeMagnitude = 0.07f;
    float zoomLevel = 1.0f;
    bool isPreviewing = false;          // asked for; the swing back goes on after it ends
    float previewShare = 0.0f;          // 0 at the follow place, 1 at the preview
    float previewShareVelocity = 0.0f;
    glm::vec3 previewFrom{0.0f};        // the rig's offset from the player when the swing began
    glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};  // the scene's

    // Starts (or restarts) a shake of 0.05 s at 0.05 units. Meant for animation events and triggers.
    void ScreenshakeShock();
    void FollowSabre(bool isFollowingSabre);
    void ShowPreview(bool show);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EvaluateZoomLevel();
    void CameraShake();
    void Preview(const Transform& player, float dt);
    void OnGameEnding(const GameFinishedEvent& e);

    Ref<EventManager> listenedBus;
};
