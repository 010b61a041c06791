#pragma once
// A pooled missile, launched by a RocketLauncher. It flies straight along its backward axis (its
// forward axis negated) at 10 units per second, keeping the tilt it was launched with. It explodes
// on the player's body (layer 8, the level is lost) and on the saber's hit box (layer 11); it passes
// through everything else, enemies included. The blast costs one life point (without alerting the
// group) for every enemy collider (layer 10) any part of which lies within kBlastRadius of the
// missile. A missile that meets nothing returns to its pool timeBeforeDisappearing seconds after
// its launch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Missile final : public Component {
public:
    static constexpr float kSpeed = 10.0f;        // units per second
    static constexpr float kBlastRadius = 4.0f;   // world units
    static constexpr size_t kBlastRoom = 64;      // colliders a blast's results hold without growing

    // Lifetime in seconds, counted from the last enable.
    float timeBeforeDisappearing = 10.0f;

    // The blast: every enemy collider within kBlastRadius loses its enemy one life point, a
    // "RocketExplosion" effect shows at the missile, and the missile returns to its pool.
    void Explode();

    float CurrentLiveLife() const { return currentLiveLife; }

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<Transform> ownTransform;
    float currentLiveLife = 0.0f;
    // The blast's overlap results, kept between blasts so that one allocates nothing.
    std::vector<Collider*> found;
};
