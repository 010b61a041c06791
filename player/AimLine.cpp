/*
 * Decides anew in each LateUpdate whether the player is aiming, switches the two visuals to match
 * and, while aiming, lays this object along the throw. Nothing is remembered between frames except
 * length and the last pose.
 */
#include "player/AimLine.h"

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "gamecore/GameSession.h"
#include "player/Lightsaber.h"
#include "player/Player.h"

namespace {
void Show(const Ref<GameObject>& object, bool visible) {
    // Calls SetActive only on a real change, as this runs for both objects every frame; an empty
    // reference is skipped.
    if (object && object->ActiveSelf() != visible)
        object->SetActive(visible);
}
}  // namespace

void AimLine::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("player", player);
    v.Field("line", line);
    v.Field("fullChargeGlow", fullChargeGlow);
}

void AimLine::Awake() {
    Show(line, false);
    Show(fullChargeGlow, false);
}

void AimLine::LateUpdate() {
    const Player* p = player.Get();
    const Lightsaber* saber = p ? p->lightsaber.Get() : nullptr;
    const GameSession* session = GameSession::Current();
    // Without a session the game counts as not finished, so the line can still show.
    const bool aiming = p && saber && p->canMove && p->HasLightSaber() && saber->canBeUsed &&
                        !(session && session->IsGameFinished());
    Show(line, aiming);
    // The saber may be null here; testing aiming first keeps it from being dereferenced.
    Show(fullChargeGlow, aiming && saber->ChargeRatio() >= 1.0f);
    if (!aiming) {
        length = 0.0f;
        return;
    }
    // The throw leaves along the character's facing (Player::SendLightsaber), flattened.
    const Transform* model = p->characterTransform.Get();
    const Transform& root = p->transform();
    glm::vec3 forward = model ? model->Forward() : root.Forward();
    forward.y = 0.0f;
    // A character facing straight up or down has no direction on the floor, and normalizing a zero
    // vector would divide by zero. The line keeps its last pose and length.
    if (glm::dot(forward, forward) < 1e-8f)
        return;
    forward = glm::normalize(forward);
    length = Lightsaber::ThrowReach(saber->ChargeRatio());
    Transform& own = transform();
    own.SetPosition(root.Position() + glm::vec3(0.0f, kFloorHeight, 0.0f));
    own.SetRotation(Math::LookRotation(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    // The line is one unit long, so the z scale is its length: a reach of 6 gives a scale of 6.
    own.SetLocalScale(glm::vec3(1.0f, 1.0f, length));
}
