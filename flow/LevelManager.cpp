#include "flow/LevelManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "flow/TutorialLevel.h"
#include "levelgen/LevelGenerator.h"

void LevelManager::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("tutoriaLevel", tutoriaLevel);
    v.Field("levels", levels);
}

void LevelManager::Init(int level) {
    SpawnLevel(level);
}

void LevelManager::SpawnLevel(int level) {
    // An empty list would divide by zero: report the broken scene and place nothing.
    if (levels.empty()) {
        Log::Error("LevelManager on '" + gameObject().Name() + "' has no level templates to place");
        return;
    }
    const int count = static_cast<int>(levels.size());
    const int index = ((level % count) + count) % count;
    const GameObject* original = levels[static_cast<size_t>(index)].Get();
    if (!original) {
        Log::Error("LevelManager on '" + gameObject().Name() + "': level template " + std::to_string(index) +
                   " is missing");
        return;
    }
    // At the template's own position and orientation, with no parent.
    GameObject& copy = Engine::Instance().Instantiate(*original);
    spawned = &copy;
    // A level that builds itself takes a seed of its own on every pass through the templates, so
    // that each level number has one layout, the same every time it is played.
    if (auto* generator = copy.GetComponentInChildren<LevelGenerator::Scripts::LevelGenerator>())
        generator->SeedForPass(level / count);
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
