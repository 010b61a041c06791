#include "flow/Level.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "flow/FinishLine.h"
#include "enemies/EnemyGroup.h"
#include "flow/GameManager.h"

void Level::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("finishLine", finishLine);
    v.Field("isBossLevel", isBossLevel);
}

void Level::Start() {
    // A generated level's finish line comes with its layout, built just before this step.
    if (!finishLine)
        finishLine = gameObject().GetComponentInChildren<FinishLine>();
    if (!finishLine)
        Log::Error("Level '" + gameObject().Name() + "' has no finish line: it cannot be won");
    if (isBossLevel && finishLine)
        finishLine->gameObject().SetActive(false);
    // Every active group under the level, in hierarchy order, gathers its enemies, which report the
    // kills they stand for to the session.
    std::vector<EnemyGroup*> groups;
    gameObject().GetComponentsInChildren(groups);
    for (EnemyGroup* group : groups) group->Init();
    if (GameManager* session = GameManager::Instance.Get())
        session->SetLevel(this);
}

void Level::Cleared() {
    if (finishLine)
        finishLine->Appear(isBossLevel);
}

Transform* Level::GetFinishLineTransform() const {
    return finishLine ? &finishLine->transform() : nullptr;
}
