#include "flow/FinishLine.h"

#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "flow/GameManager.h"
#include "gamecore/GameConstants.h"
#include "pickups/Coin.h"

namespace {
constexpr float kCoinInterval = 0.04f;

// Detached effects keep their place in the world and go on playing when the line goes away.
void DetachAndPlay(ParticleSystem& effect) {
    effect.transform().SetParent(nullptr, true);
    effect.Play();
}
}  // namespace

void FinishLine::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("coins", coins);
    v.Field("confettis", confettis);
    v.Field("confettiShower", confettiShower);
}

// The coins, confetti and shower are first shown in the frames of the clear and the win: what they
// would make then (animator bindings, room for particles) is made with the level.
void FinishLine::Awake() {
    for (const Ref<Coin>& coin : coins) {
        if (coin)
            coin->Hide();
    }
    for (const Ref<ParticleSystem>& confetti : confettis) {
        if (confetti)
            confetti->Prepare();
    }
    if (confettiShower)
        confettiShower->Prepare();
}

void FinishLine::PlayConfettis() {
    if (confettisArePlaying)
        return;
    confettisArePlaying = true;
    Audio::Play(Sounds::kConfetti);
    for (const Ref<ParticleSystem>& confetti : confettis) {
        if (confetti)
            DetachAndPlay(*confetti);
    }
}

void FinishLine::OnTriggerEnter(Collider& other) {
    if (other.gameObject().Layer() != Layers::kPlayer)
        return;
    if (GameManager* session = GameManager::Instance.Get())
        session->FinishGame(true);
    PlayConfettis();
    if (confettiShower)
        DetachAndPlay(*confettiShower);
    // The revealed coins stay in the level, lying or flying to the player, and still count.
    for (const Ref<Coin>& coin : coins) {
        if (coin)
            coin->transform().SetParent(nullptr, true);
    }
    gameObject().SetActive(false);
}

void FinishLine::Appear(bool shouldAppear) {
    if (shouldAppear)
        gameObject().SetActive(true);
    // A line already crossed (inactive) reveals nothing.
    if (gameObject().ActiveInHierarchy())
        StartRoutine(MakeCoinAppear());
    PlayConfettis();
}

Routine FinishLine::MakeCoinAppear() {
    for (size_t i = 0; i < coins.size(); ++i) {
        if (coins[i])
            coins[i]->gameObject().SetActive(true);
        co_await WaitForSeconds(kCoinInterval);
    }
}
