#pragma once
// Part of every level template. When its copy starts it sets up the enemy groups under it, becomes
// the session's level in play and hides a boss level's finish line; when every enemy is dead the
// session calls Cleared, which brings out the finish line.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FinishLine;
class Transform;

class Level : public Component {
public:
    Ref<FinishLine> finishLine;
    // A boss level hides its finish line until every enemy is dead.
    bool isBossLevel = false;

    void Cleared();
    Transform* GetFinishLineTransform() const;

    void VisitFields(FieldVisitor& v) override;
    // The start step, before the copy's first frame; a derived level runs it first.
    void Start() override;

private:
    void WarmPools();
};
