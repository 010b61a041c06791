#include "flow/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "enemies/EnemyGroup.h"
#include "flow/FinishLine.h"
#include "flow/Level.h"
#include "flow/LevelEscalation.h"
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
    return {endless[static_cast<size_t>(tier)].Get(), stored, level + 1 - count};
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
    for (int attempt = 0;; ++attempt) {
        GameObject& copy = Engine::Instance().Instantiate(*placement.original);
        spawned = &copy;
        if (BuildsAFinish(copy, placement.seedPass + attempt * kRetryPassStride) || attempt + 1 >= kBuildAttempts) {
            Escalate(copy, placement);
            return;
        }
        // A layout that grew into itself before it reached the finish cannot be won: this copy goes
        // before it ever starts, and the next seed of the same number is built instead.
        copy.SetActive(false);
        Engine::Instance().Destroy(copy);
    }
}

bool LevelManager::BuildsAFinish(GameObject& copy, int seedPass) {
    auto* generator = copy.GetComponentInChildren<LevelGenerator::Scripts::LevelGenerator>();
    if (!generator)
        return true;
    // A level that builds itself takes a seed of its own per pass (per level number after the
    // campaign), so that each level number has one layout, the same every time it is played. It is
    // built here rather than in its start step, so that the layout can be checked.
    generator->SeedForPass(seedPass);
    try {
        generator->Build();
    } catch (const std::exception& e) {
        Log::Error("LevelGenerator on '" + copy.Name() + "': the level build stopped: " + e.what());
        return true;
    }
    const FinishLine* finish = copy.GetComponentInChildren<FinishLine>();
    if (!finish)
        return false;
    // A layout that grew too few fights for its level, or whose finish lies straight ahead of the
    // start (won by running forward), is built again too.
    const auto* escalation = copy.GetComponent<LevelEscalation>();
    if (!escalation || escalation->minGroups <= 0)
        return true;
    const glm::vec3 toFinish = finish->transform().Position() - copy.transform().Position();
    if (std::abs(toFinish.x) < kStraightRunHalfWidth && finish->transform().Forward().z > 0.7f)
        return false;
    std::vector<EnemyGroup*> groups;
    copy.GetComponentsInChildren(groups);
    return static_cast<int>(groups.size()) >= escalation->minGroups;
}

void LevelManager::Escalate(GameObject& copy, const Placement& placement) {
    auto* escalation = copy.GetComponent<LevelEscalation>();
    if (!escalation)
        return;
    if (placement.levelsPast > 0)
        escalation->shares = LevelEscalation::ForEndless(placement.levelsPast);
    // The generator's seed is the number's own (pass and retries included), so the level repeats.
    const auto* generator = copy.GetComponentInChildren<LevelGenerator::Scripts::LevelGenerator>();
    escalation->Apply(static_cast<uint32_t>(generator ? generator->Seed : placement.seedPass));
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
