#include "flow/LevelManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "flow/Level.h"
#include "flow/TutorialLevel.h"
#include "levelgen/LevelGenerator.h"

void LevelManager::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("tutoriaLevel", tutoriaLevel);
    v.Field("levels", levels);
    v.Field("endlessLevels", endlessLevels);
    v.Field("endlessBossLevels", endlessBossLevels);
    v.Field("bossInterval", bossInterval);
    v.Field("endlessTierLength", endlessTierLength);
}

void LevelManager::Init(int level) {
    SpawnLevel(level);
}

LevelManager::Placement LevelManager::PlacementFor(int level) const {
    const int count = static_cast<int>(levels.size());
    level = std::max(level, 0);
    if (level < count)
        return {levels[static_cast<size_t>(level)].Get(), 0};
    const int stored = level + 1;
    const bool boss = bossInterval > 0 && stored % bossInterval == 0 && !endlessBossLevels.empty();
    const std::vector<Ref<GameObject>>& endless = boss ? endlessBossLevels : endlessLevels;
    if (endless.empty()) {
        // No endless play: the campaign starts again, its generators seeded anew on every pass.
        if (count == 0)
            return {};
        return {levels[static_cast<size_t>(level % count)].Get(), level / count};
    }
    const int tier = std::min((level - count) / std::max(endlessTierLength, 1), static_cast<int>(endless.size()) - 1);
    return {endless[static_cast<size_t>(tier)].Get(), stored};
}

bool LevelManager::IsBossLevel(int storedLevel) const {
    if (storedLevel < 1)
        return false;
    const GameObject* original = PlacementFor(storedLevel - 1).original;
    const Level* level = original ? original->GetComponent<Level>() : nullptr;
    return level && level->isBossLevel;
}

void LevelManager::SpawnLevel(int level) {
    // An empty list would divide by zero: report the broken scene and place nothing.
    if (levels.empty()) {
        Log::Error("LevelManager on '" + gameObject().Name() + "' has no level templates to place");
        return;
    }
    const Placement placement = PlacementFor(level);
    if (!placement.original) {
        Log::Error("LevelManager on '" + gameObject().Name() + "': the template of level " +
                   std::to_string(level + 1) + " is missing");
        return;
    }
    // At the template's own position and orientation, with no parent.
    GameObject& copy = Engine::Instance().Instantiate(*placement.original);
    spawned = &copy;
    // A level that builds itself takes a seed of its own per pass (per level number after the
    // campaign), so that each level number has one layout, the same every time it is played.
    if (auto* generator = copy.GetComponentInChildren<LevelGenerator::Scripts::LevelGenerator>())
        generator->SeedForPass(placement.seedPass);
}

TutorialLevel* LevelManager::SpawnTutorialLevel() {
    const GameObject* original = tutoriaLevel.Get();
    if (!original) {
        Log::Error("LevelManager on '" + gameObject().Name() + "' has no tutorial level template");
        return nullptr;
    }
    GameObject& copy = Engine::Instance().Instantiate(*original);
    spawned = &copy;
    return copy.GetComponent<TutorialLevel>();
}
