// The enemy's contact handler, apart from the rest of Opponent: the physics and render headers both
// declare a Bounds type and cannot meet in one translation unit yet.
#include "enemies/Opponent.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "flow/GameManager.h"

void Opponent::OnTriggerEnter(Collider& other) {
    if (isDead)
        return;
    const int layer = other.gameObject().Layer();
    if (layer == kPlayerLayer && !isTemporaryInvincible) {
        if (GameManager* session = GameManager::Instance.Get())
            session->FinishGame(false);
    }
    if (layer == kSaberLayer && !isTemporaryInvincible)
        LoseLife(true);
}
