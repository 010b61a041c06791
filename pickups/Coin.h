#pragma once
// A reward coin laid out in the level in advance. Its group or the finish line hides it at start and
// reveals it by activating its object. A visible coin spins in place; once its magnet zone (CoinDrag)
// has caught the player it flies at the player, faster and faster, homing on where the player is
// now; when the player's body (layer 8) touches the coin's own trigger it is collected: a
// "CoinPickUp" effect from the world pool plays where it was, the coin deactivates for good and the
// session counts one more coin (GameSession::OnCoinPickedUp), also after the end of play.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Animator;
class Transform;

class Coin final : public Component {
public:
    static constexpr float kSpinSpeed = 250.0f;      // degrees per second about the coin's own up axis
    static constexpr float kStartSpeed = 0.1f;       // units per second when the flight starts
    static constexpr float kAcceleration = 50.0f;    // units per second, every second of flight
    static constexpr float kTargetHeight = 0.5f;     // the coin aims this far above the player's feet
    static constexpr float kEnableYaw = -90.0f;      // world yaw (degrees) the coin shows when revealed

    Ref<Animator> ownAnimator;  // plays "Idle" on layer 0; may be empty

    // Hides the coin until it is revealed (its group or finish line does, at load); what its first
    // showing would make, its animator's bindings, is made now, so that revealing it allocates nothing.
    void Hide();
    // Flies from now on towards playerTransform (called by the coin's magnet zone).
    void StartDrag(Transform& playerTransform);

    bool CanBePickedUp() const { return canBePickedUp; }
    bool IsBeingDragged() const { return isBeingDragged; }
    float Speed() const { return speed; }

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void FlyTowardsPlayer(float dt);

    Transform* ownTransform = nullptr;
    // Cleared at collection and never set again: a coin is counted at most once.
    bool canBePickedUp = true;
    bool isBeingDragged = false;
    Ref<Transform> playerTransform;
    float speed = kStartSpeed;
};
