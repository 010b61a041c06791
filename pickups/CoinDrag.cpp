/*
 * Passes the player's transform to the coin when the player enters the zone. isDragged limits this
 * to once per activation.
 */
#include "pickups/CoinDrag.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "gamecore/GameConstants.h"
#include "pickups/Coin.h"

void CoinDrag::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("coin", coin);
}

void CoinDrag::OnEnable() {
    // Coin::OnEnable drops its flight as well, so after a new activation the zone must be able to
    // start it again.
    isDragged = false;
}

void CoinDrag::OnTriggerEnter(Collider& other) {
    if (other.Layer() != Layers::kPlayer || isDragged)
        return;
    isDragged = true;
    if (Coin* target = coin.Get())
        target->StartDrag(other.transform());
}
