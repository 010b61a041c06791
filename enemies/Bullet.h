#pragma once
// A pooled bullet, launched by a Gun. It flies straight along its forward axis at 10 units per
// second. Outbound, it passes through enemies and loses the level when it reaches the player's
// body (layer 8). The saber's hit box (layer 11) sends it back: half a turn about the vertical and
// three times the speed; from then on it passes through the player and the first enemy (layer 10)
// it touches loses one life point (without alerting its group), which ends the bullet. A bullet
// that meets nothing returns to its pool timeBeforeDisappearing seconds after its launch.
//
// Every enable resets it (the pool hands out recycled copies) and clears its trail, so a recycled
// bullet draws no streak from where it last flew.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class TrailRenderer;

class Bullet final : public Component {
public:
    static constexpr float kSpeed = 10.0f;          // units per second, outbound
    static constexpr float kReversedFactor = 3.0f;  // speed factor once sent back by the saber

    // The streak behind the bullet (optional).
    Ref<TrailRenderer> trailRenderer;
    // Lifetime in seconds, counted from the last enable.
    float timeBeforeDisappearing = 15.0f;

    // Ends the bullet: back to its pool, no effect shown.
    void Explode();

    bool IsReversed() const { return isReversed; }
    float CurrentLiveLife() const { return currentLiveLife; }

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Reflect();

    Ref<Transform> ownTransform;
    float currentLiveLife = 0.0f;
    bool isReversed = false;
};
