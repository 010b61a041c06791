#include "flow/Level.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "flow/FinishLine.h"
#include "flow/GameManager.h"

void Level::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("amountOfEnemies", amountOfEnemies);
    v.Field("finishLine", finishLine);
    v.Field("isBossLevel", isBossLevel);
}

void Level::Start() {
    if (isBossLevel && finishLine)
        finishLine->gameObject().SetActive(false);
    // The enemy groups under the level are set up here once enemy groups exist.
    if (GameManager* session = GameManager::Instance.Get())
        session->currentLevel = this;
}

void Level::Cleared() {
    if (finishLine)
        finishLine->Appear(isBossLevel);
}

Transform* Level::GetFinishLineTransform() const {
    return finishLine ? &finishLine->transform() : nullptr;
}
