#pragma once
// The player's saber, thrown like a boomerang. It deals no damage itself: its hit box
// (saberCollider, a box on Layers::kSaber) is what enemies, bullets and missiles react to. The saber
// shapes that box (held, spinning and thrown sizes), flies it, charges and plays "Pulse".
//
// Charge: while held after the start, currentChargingTime grows for up to 4 s; with
// r = currentChargingTime / 4 the blade's local scale is (2 + 2r, 15 + 20r, 2 + 2r) and the range
// circle's scale is smoothed towards (1.5 + 3r, 1, 1.5 + 3r). After a throw the charge drains at 10
// per second.
//
// Flight: the outward leg lasts 1 s at 8 × (1 + 2r) units per second (8 to 24 units), straight
// through everything. The frame that reaches 1 s turns the saber without an outward move; from then
// on it homes on the player's root, keeping its height, at speed × (1 + t) after t seconds, and is
// caught within 1.6 units (3-dimensional distance: keep the throw height within 1.6 of the root).
//
// The blade opens over 0.5 s before the first frame and can close over 0.5 s (the ragdoll).
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "enemies/EnemyHitFeedback.h"

class Animator;
class BoxCollider;
class EventManager;
class GameFinishedEvent;
class GameStartedEvent;
class ParticleSystem;
class Player;
class WeaponTrail;

class Lightsaber final : public EnemyHitFeedback {
public:
    static constexpr int kExecutionOrder = 10;      // after the Player's Update
    static constexpr float kOpenCloseTime = 0.5f;   // seconds
    static constexpr float kOutwardSpeed = 8.0f;    // units per second at no charge
    static constexpr float kFlyingDuration = 1.0f;  // seconds of the outward leg
    static constexpr float kWhirlSpeed = 1200.0f;   // degrees per second about partToRotate's forward
    static constexpr float kCatchDistance = 1.6f;   // world units
    static constexpr float kUnchargeRate = 10.0f;   // charge seconds drained per second
    static constexpr float kRangeCircleSmoothTime = 0.05f;
    static constexpr float kSpinHeight = 0.5f;  // world height of the saber in attack mode
    static constexpr float kNovaHeight = 0.4f;  // shock wave above the player's root

    static Ref<Lightsaber> Instance;

    // Scene fields.
    Ref<Transform> playerTransform;
    Ref<Transform> bladeTransform;
    Ref<Player> player;
    Ref<Animator> ownAnimator;
    Ref<WeaponTrail> weaponTrail;
    Ref<Transform> rangeCircleTransform;
    float speed = 10.0f;  // base return speed, units per second
    Ref<ParticleSystem> chargingParticles;
    Ref<Transform> partToRotate;
    Ref<BoxCollider> saberCollider;
    glm::vec3 colliderHeldSize{1.0f};
    glm::vec3 colliderRotateSize{1.0f};
    glm::vec3 colliderThrownSize{1.0f};

    // Internal state (not content fields).
    float maxBonusSize = 20.0f;  // blade length added at full charge
    Ref<Transform> ownTransform;
    glm::vec3 direction{0.0f};
    bool isGoingForward = false;
    bool isGoingBack = false;
    bool isCharging = false;
    bool isUncharging = false;
    bool canBeLaunched = false;
    int throwCount = 0;
    float currentChargingTime = 0.0f;
    float maxChargingTime = 4.0f;
    float currentDuration = 0.0f;
    float flyingDuration = 0.0f;
    float flyingSpeed = 0.0f;
    bool canBeUsed = false;
    glm::vec3 velocity{0.0f};  // smoothing state of the range circle's scale
    // The opening and closing routines' working values.
    float currentChargingTimeOpen = 0.0f;
    float chargingTimeOpen = kOpenCloseTime;
    bool hasOpened = false;
    bool hasClosed = false;

    // The charge ratio, 0 … 1.
    float ChargeRatio() const {
        return maxChargingTime > 0.0f ? currentChargingTime / maxChargingTime : 0.0f;
    }
    // How far a throw at this charge flies out before it turns: the outward leg's length, as
    // StartBoomerang flies it (8 units at no charge, 24 at full).
    static float ThrowReach(float chargeRatio) { return kOutwardSpeed * kFlyingDuration * (2.0f * chargeRatio + 1.0f); }

    // The start of a spin, saber still in the hand: flat at height 0.5, spin-size hit box, trail on,
    // a shock wave from the world pool.
    void SetAttackMode();
    // Throws along newDirection (expected horizontal and of unit length); disarms the saber.
    void StartBoomerang(const glm::vec3& newDirection);
    bool CanBeLaunched() const { return canBeLaunched; }
    // Throws made with this saber so far (the headless run's summary reports them).
    int ThrowCount() const { return throwCount; }
    // Arms the saber, unless it is flying.
    void SetLaunchable();
    void Pulse() override;
    // Shrinks the blade away over 0.5 s.
    void Close();

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine OpenSaber();
    Routine CloseSaber();
    void OnGameStarting(const GameStartedEvent& e);
    void OnGameEnding(const GameFinishedEvent& e);
    void SetHitBoxSize(const glm::vec3& size);
    void SetTrailEmission(bool on);
    void PlayChargingParticles();
    void StopChargingParticles();

    Ref<EventManager> listenedBus;
};
