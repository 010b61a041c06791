/*
 * Moves the saber through opening, charging, flight and catch with a set of flags that Update
 * advances each frame. Start opens the blade, and only then does canBeUsed let the charge run; the
 * start event sets isCharging. Player calls SetAttackMode for the spin and StartBoomerang for the
 * throw, and the catch in Update hands the saber back through Player::GetLightSaberBack and begins
 * the next charge. The blade, range circle, shock wave and throw distance take their size from
 * ChargeRatio, and currentDuration times first the outward leg, then the return.
 */
#include "player/Lightsaber.h"

#include <algorithm>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WeaponTrail.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameConstants.h"
#include "gamecore/GameStartedEvent.h"
#include "player/Player.h"
#include "pools/Pool.h"

Ref<Lightsaber> Lightsaber::Instance;

namespace {
// Passed to SmoothDamp so that only the smoothing time limits the range circle.
constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();
const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kFlatEuler(90.0f, 0.0f, 0.0f);
}  // namespace

void Lightsaber::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("playerTransform", playerTransform);
    v.Field("bladeTransform", bladeTransform);
    v.Field("player", player);
    v.Field("ownAnimator", ownAnimator);
    v.Field("weaponTrail", weaponTrail);
    v.Field("rangeCircleTransform", rangeCircleTransform);
    v.Field("speed", speed);
    v.Field("chargingParticles", chargingParticles);
    v.Field("partToRotate", partToRotate);
    v.Field("saberCollider", saberCollider);
    v.Field("colliderHeldSize", colliderHeldSize);
    v.Field("colliderRotateSize", colliderRotateSize);
    v.Field("colliderThrownSize", colliderThrownSize);
}

void Lightsaber::Awake() {
    Instance = this;
    currentChargingTime = 0.0f;
    currentDuration = 0.0f;
    isGoingForward = isGoingBack = isCharging = isUncharging = false;
    ownTransform = &transform();
    SetTrailEmission(false);
    SetHitBoxSize(colliderHeldSize);
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(this, &Lightsaber::OnGameStarting));
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(this, &Lightsaber::OnGameEnding));
        // The bus is remembered so that OnDestroy unregisters from the same one.
        listenedBus = bus;
    }
}

void Lightsaber::OnDestroy() {
    Audio::Release(Sounds::kSaberCharge);  // a scene left mid-charge must not hum on in the next
    if (EventManager* bus = listenedBus.Get()) {
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &Lightsaber::OnGameStarting));
        bus->RemoveListener(EventManager::EventDelegate<GameFinishedEvent>(this, &Lightsaber::OnGameEnding));
    }
    // Another saber's Awake may have taken Instance over by now; clearing it regardless would lose
    // that one.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void Lightsaber::Start() {
    StartRoutine(OpenSaber());
}

void Lightsaber::Update() {
    const float dt = Time::DeltaTime();

    // Until OpenSaber finishes, that routine alone writes the blade's scale, so a start event
    // during the opening sets isCharging but builds no charge yet. After a loss the flag keeps
    // Update off the scale that CloseSaber is shrinking. The flight blocks below do not test it,
    // so a saber in the air still comes back.
    if (canBeUsed) {
        if (isCharging) {
            currentChargingTime += dt;
            if (currentChargingTime >= maxChargingTime) {
                // Clamped before r is read, so the last charging frame sizes the blade at exactly
                // r = 1. Clearing isCharging keeps the full-charge sound to one play per charge.
                currentChargingTime = maxChargingTime;
                isCharging = false;
                StopChargingParticles();
                Audio::Release(Sounds::kSaberCharge);
                Audio::Play(Sounds::kFullCharge);
            }
            // With 2 s of charge, r is 0.5: the blade goes to (3, 25, 3) and the circle heads for
            // (3, 1, 3).
            const float r = ChargeRatio();
            if (Transform* blade = bladeTransform.Get())
                blade->SetLocalScale({2.0f + 2.0f * r, 15.0f + r * maxBonusSize, 2.0f + 2.0f * r});
            if (Transform* circle = rangeCircleTransform.Get()) {
                const glm::vec3 target(1.5f + 3.0f * r, 1.0f, 1.5f + 3.0f * r);
                circle->SetLocalScale(Math::SmoothDamp(circle->LocalScale(), target, velocity,
                                                       kRangeCircleSmoothTime, kNoSpeedLimit, dt));
            }
        } else if (isUncharging) {
            // A full charge of 4 s is gone in 0.4 s, well inside the outward leg. Only the circle
            // shrinks with it; the blade keeps its thrown size until the next charge rescales it.
            currentChargingTime -= kUnchargeRate * dt;
            if (currentChargingTime <= 0.0f) {
                currentChargingTime = 0.0f;
                isUncharging = false;
            }
            const float r = ChargeRatio();
            if (Transform* circle = rangeCircleTransform.Get())
                circle->SetLocalScale({3.0f * r, 1.0f, 3.0f * r});
        }
    }

    if (isGoingForward) {
        currentDuration += dt;
        if (currentDuration >= flyingDuration) {
            // The turning frame makes no outward move; the return below already runs.
            isGoingForward = false;
            // The return block below runs in this same frame, and clearing currentDuration makes
            // it time the return from the turn.
            isGoingBack = true;
            currentDuration = 0.0f;
        } else {
            // flyingSpeed was fixed at the throw as 1 + 2r, so at half charge the saber covers 8 ×
            // 2 = 16 units per second.
            ownTransform->SetPosition(ownTransform->Position() +
                                      direction * dt * kOutwardSpeed * flyingSpeed);
            if (Transform* whirl = partToRotate.Get())
                whirl->Rotate(glm::vec3(0.0f, 0.0f, 1.0f), dt * kWhirlSpeed, Space::Self);
        }
    }

    if (isGoingBack) {
        currentDuration += dt;
        const Transform* target = playerTransform.Get();
        // Without a player the target is the saber itself: the length is 0, d stays zero and the
        // saber whirls in place without being caught.
        const glm::vec3 targetPosition = target ? target->Position() : ownTransform->Position();
        const glm::vec3 toPlayer = targetPosition - ownTransform->Position();
        const float length = glm::length(toPlayer);
        // Unit towards the player, then flattened without renormalising: the saber keeps its height.
        glm::vec3 d = length > 0.0f ? toPlayer / length : glm::vec3(0.0f);
        d.y = 0.0f;
        // The step never passes the player: at a long frame time (0.25 s) it is longer than the catch
        // window is wide, and the saber would jump from one side of the player to the other for ever.
        const float flat = glm::length(glm::vec2(toPlayer.x, toPlayer.z));
        // At the default speed of 10, the pace is 15 units per second half a second after the
        // turn.
        const float step = dt * speed * (currentDuration + 1.0f);
        const float reach = glm::length(glm::vec2(d.x, d.z));
        // d is shorter than 1 when the heights differ, so the cap is divided by its length. For
        // toPlayer (3, 4, 0), d is (0.6, 0, 0), flat is 3 and reach is 0.6; the cap of 5 moves the
        // saber exactly 3. Straight above or below the player d is zero and the step moves
        // nothing.
        const float scale = reach > 0.0f ? std::min(step, flat / reach) : step;
        ownTransform->SetPosition(ownTransform->Position() + d * scale);
        if (Transform* whirl = partToRotate.Get())
            whirl->Rotate(glm::vec3(0.0f, 0.0f, 1.0f), dt * kWhirlSpeed, Space::Self);

        // Tested after the move, so a step that brings the saber into range is caught in the same
        // frame.
        if (target && glm::distance(target->Position(), ownTransform->Position()) <= kCatchDistance) {
            isGoingBack = false;
            if (Transform* whirl = partToRotate.Get())
                whirl->SetLocalEulerAngles(glm::vec3(0.0f));
            SetHitBoxSize(colliderHeldSize);
            if (Player* owner = player.Get())
                owner->GetLightSaberBack();
            // A catch starts the charge from zero. The saber stays unarmed until the player moves
            // and SetLaunchable is called.
            isCharging = true;
            isUncharging = false;
            currentChargingTime = 0.0f;
            SetTrailEmission(false);
            Audio::Play(Sounds::kCatch);
            // After the finish the charge no longer runs, so its particles and hum must not start.
            if (canBeUsed) {
                PlayChargingParticles();
                Audio::Hold(Sounds::kSaberCharge);
            }
        }
    }
}

void Lightsaber::SetAttackMode() {
    ownTransform->SetRotation(Math::EulerToQuat(kFlatEuler));
    SetHitBoxSize(colliderRotateSize);
    // Only the height is forced; x and z stay as they are. p keeps the old height and serves as
    // the shock wave's base when there is no player transform.
    const glm::vec3 p = ownTransform->Position();
    ownTransform->SetPosition({p.x, kSpinHeight, p.z});
    SetTrailEmission(true);
    Audio::Play(Sounds::kSpin);

    Pool* pool = Pool::Instance.Get();
    GameObject* nova = pool ? pool->GetPooledObject(PoolTags::kLightsaberNova) : nullptr;
    if (!nova)
        return;  // no free shock wave: the spin goes on without it
    const Transform* root = playerTransform.Get();
    nova->transform().SetPosition((root ? root->Position() : p) + kNovaHeight * kWorldUp);
    // Uniform scale of 1 + 3r: 1 with no charge, 2.5 at half and 4 at full.
    nova->transform().SetLocalScale(glm::vec3(1.0f) + glm::vec3(1.0f) * ChargeRatio() * 3.0f);
    nova->SetActive(true);
}

void Lightsaber::StartBoomerang(const glm::vec3& newDirection) {
    direction = newDirection;
    ++throwCount;
    isCharging = false;
    isUncharging = true;
    canBeLaunched = false;
    // Worked out once here because the charge drains during the flight. With 2 s of charge
    // ThrowReach gives 16 units, so flyingSpeed is 16 / 8 = 2.
    flyingSpeed = ThrowReach(ChargeRatio()) / (kOutwardSpeed * kFlyingDuration);
    currentDuration = 0.0f;
    flyingDuration = kFlyingDuration;
    SetHitBoxSize(colliderThrownSize);
    isGoingForward = true;
    StopChargingParticles();
    Audio::Release(Sounds::kSaberCharge);
    Audio::Play(Sounds::kThrow);
}

// Player calls this on moving frames while the saber is unarmed; refusing in flight keeps it from
// being thrown again before it is caught.
void Lightsaber::SetLaunchable() {
    if (!isGoingForward && !isGoingBack)
        canBeLaunched = true;
}

void Lightsaber::Pulse() {
    // Time 0 restarts the clip, so pulses in quick succession each begin anew.
    if (Animator* animator = ownAnimator.Get())
        animator->Play(AnimatorStates::kPulse, 0, 0.0f);
}

void Lightsaber::Close() {
    Audio::Release(Sounds::kSaberCharge);
    StartRoutine(CloseSaber());
}

// Grows the blade by elapsed time, one step per frame: at 0.25 s, p is 0.5 and the scale (1.5,
// 7.5, 1.5). The last step is clamped to p = 1, giving (2, 15, 2), the size the charge gives at r
// = 0, so Update takes over without a jump.
Routine Lightsaber::OpenSaber() {
    currentChargingTimeOpen = 0.0f;
    chargingTimeOpen = kOpenCloseTime;
    hasOpened = false;
    Audio::Play(Sounds::kSaberOpen);
    while (!hasOpened) {
        currentChargingTimeOpen += Time::DeltaTime();
        if (currentChargingTimeOpen >= chargingTimeOpen) {
            currentChargingTimeOpen = chargingTimeOpen;
            hasOpened = true;
        }
        const float p = currentChargingTimeOpen / chargingTimeOpen;
        if (Transform* blade = bladeTransform.Get())
            blade->SetLocalScale({1.0f + p, 15.0f * p, 1.0f + p});
        co_await WaitForEndOfFrame();
    }
    StopChargingParticles();
    canBeUsed = true;
}

// Uses the same timer fields as the opening, but shrinks from (1, 15, 1) to nothing, so a blade
// that had grown with the charge drops below that size at the first step.
Routine Lightsaber::CloseSaber() {
    currentChargingTimeOpen = 0.0f;
    chargingTimeOpen = kOpenCloseTime;
    hasClosed = false;
    while (!hasClosed) {
        currentChargingTimeOpen += Time::DeltaTime();
        if (currentChargingTimeOpen >= chargingTimeOpen) {
            currentChargingTimeOpen = chargingTimeOpen;
            StopChargingParticles();
            hasClosed = true;
        }
        const float p = currentChargingTimeOpen / chargingTimeOpen;
        if (Transform* blade = bladeTransform.Get())
            blade->SetLocalScale({1.0f - p, 15.0f - 15.0f * p, 1.0f - p});
        co_await WaitForEndOfFrame();
    }
}

void Lightsaber::OnGameStarting(const GameStartedEvent& /*e*/) {
    isCharging = true;
    PlayChargingParticles();
    Audio::Hold(Sounds::kSaberCharge);  // the hum goes on while the charge grows
}

void Lightsaber::OnGameEnding(const GameFinishedEvent& e) {
    canBeUsed = false;
    Audio::Release(Sounds::kSaberCharge);
    if (Transform* circle = rangeCircleTransform.Get())
        circle->gameObject().SetActive(false);
    StopChargingParticles();
    // After a win the saber vanishes at once. After a loss the object stays active so that the
    // blade can shrink when the ragdoll calls Close.
    if (e.hasWon)
        gameObject().SetActive(false);
}

void Lightsaber::SetHitBoxSize(const glm::vec3& size) {
    if (BoxCollider* box = saberCollider.Get())
        box->size = size;
}

void Lightsaber::SetTrailEmission(bool on) {
    if (WeaponTrail* trail = weaponTrail.Get())
        trail->SetEmission(on);
}

void Lightsaber::PlayChargingParticles() {
    if (ParticleSystem* particles = chargingParticles.Get())
        particles->Play();
}

void Lightsaber::StopChargingParticles() {
    if (ParticleSystem* particles = chargingParticles.Get())
        particles->Stop();
}
