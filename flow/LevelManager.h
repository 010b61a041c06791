#pragma once
// The level spawner of the game scene: places a copy of one level template per scene load.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class TutorialLevel;

class LevelManager final : public Component {
public:
    // The tutorial template (its root carries a TutorialLevel) and the numbered levels in play order.
    Ref<GameObject> tutoriaLevel;
    std::vector<Ref<GameObject>> levels;

    // Places numbered level `level` (0-based: stored level - 1), wrapping around the templates.
    void Init(int level);
    // Places the tutorial and returns the TutorialLevel of the copy's root (nullptr without one).
    TutorialLevel* SpawnTutorialLevel();
    // The copy placed by the last call, for tests and tools.
    GameObject* SpawnedLevel() const { return spawned.Get(); }

    void VisitFields(FieldVisitor& v) override;

private:
    void SpawnLevel(int level);
    Ref<GameObject> spawned;
};
