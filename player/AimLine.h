#pragma once
// A faint line on the floor from the player along the direction the next throw takes (the
// character's facing), as long as the throw would fly out at the saber's current charge
// (Lightsaber::ThrowReach). It shows while the player can run and holds an armed or charging
// saber, and lights up (fullChargeGlow) once the charge is full.
// The object's children carry the look: a line of unit length along local +z from the origin,
// scaled here along z.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameObject;
class Player;
class Transform;

class AimLine final : public Component {
public:
    static constexpr int kExecutionOrder = 20;  // after the Lightsaber's charge of the frame
    static constexpr float kFloorHeight = 0.03f;  // above the player's feet, so it lies on the floor

    Ref<Player> player;
    Ref<GameObject> line;            // shown while aiming
    Ref<GameObject> fullChargeGlow;  // shown at full charge

    // The length shown now (0 while hidden).
    float Length() const { return length; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

private:
    float length = 0.0f;
};
