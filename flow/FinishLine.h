#pragma once
// The finish line of a level: crossing it (the player's body, Layers::kPlayer) wins the play. When every
// enemy is dead it celebrates: a boss level's hidden line is shown, its coins come out one by one
// and its confetti bursts play.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Coin;
class ParticleSystem;

class FinishLine final : public Component {
public:
    std::vector<Ref<Coin>> coins;
    std::vector<Ref<ParticleSystem>> confettis;
    Ref<ParticleSystem> confettiShower;
    bool confettisArePlaying = false;

    void Appear(bool shouldAppear);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine MakeCoinAppear();
    void PlayConfettis();
};
