#pragma once
// The magnet zone of a coin: a trigger volume around it, reaching farther than the coin's own
// trigger. The first time the player's body (layer 8) enters it after an activation, the coin starts
// flying at the player; entering again changes nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Coin;

class CoinDrag final : public Component {
public:
    Ref<Coin> coin;  // the coin this zone belongs to

    bool IsDragged() const { return isDragged; }

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool isDragged = false;
};
