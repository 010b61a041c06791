/*
 * Keeps its object on the player and turned toward a fixed point while the object is active. Awake
 * publishes the instance, hides the object and subscribes to the end of play. Init then stores the
 * aim and shows the object, so it has to come after Awake, which would hide it again. The finish
 * event hides it at the end.
 */
#include "flow/FinishLineDirecter.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"

Ref<FinishLineDirecter> FinishLineDirecter::Instance;

void FinishLineDirecter::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("playerTransform", playerTransform);
    v.Field("isWorking", isWorking);
}

void FinishLineDirecter::Awake() {
    Instance = this;
    ownTransform = &transform();
    gameObject().SetActive(false);
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(
            EventManager::EventDelegate<GameFinishedEvent>(this, &FinishLineDirecter::OnGameFinished));
    }
}

void FinishLineDirecter::Init(Transform& finishLineTransform) {
    finishLinePosition = finishLineTransform.Position();
    // Position and height are copied once, so a finish line that moves later is not followed until
    // Init runs again.
    finishLinePosition.y = transform().Position().y;
    gameObject().SetActive(true);
}

void FinishLineDirecter::Update() {
    // Stop leaves the object visible but frozen at its last position and heading; hiding is left
    // to OnGameFinished.
    if (!isWorking || !playerTransform)
        return;
    // Move first, then turn: the other way round, the heading would be worked out from the
    // previous frame's position.
    transform().SetPosition(playerTransform->Position());
    transform().LookAt(finishLinePosition, glm::vec3(0, 1, 0));
}

void FinishLineDirecter::OnGameFinished(const GameFinishedEvent&) {
    gameObject().SetActive(false);
}
