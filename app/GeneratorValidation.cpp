#include "app/GeneratorValidation.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "flow/Level.h"
#include "levelgen/GeneratorDataCheck.h"
#include "levelgen/LevelGenerator.h"

namespace {

namespace LG = LevelGenerator::Scripts;
using nlohmann::json;

// JSON pointers of the LevelGenerator components of an object tree, in hierarchy order (the order
// in which the loaded template lists them).
void FindGenerators(const json& object, const std::string& at, std::vector<std::string>& out) {
    if (!object.is_object())
        return;
    const json components = object.value("components", json::array());
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].is_object() && components[i].value("type", "") == "LevelGenerator")
            out.push_back(at + "/components/" + std::to_string(i));
    }
    const json children = object.value("children", json::array());
    for (size_t i = 0; i < children.size(); ++i) FindGenerators(children[i], at + "/children/" + std::to_string(i), out);
}

// The generator builds in its start step, and the level gathers its groups and finds its finish
// line in its own: the generator must start first, which the engine does for an earlier component
// of the same object.
bool StartsBeforeItsLevel(const LG::LevelGenerator& generator) {
    const Level* level = generator.gameObject().GetComponentInParent<Level>();
    if (!level)
        return true;
    if (&level->gameObject() != &generator.gameObject())
        return false;
    for (const auto& c : generator.gameObject().Components()) {
        if (c.get() == &generator)
            return true;
        if (c.get() == level)
            return false;
    }
    return true;
}

}  // namespace

void GeneratorValidation::Check(ContentLibrary& library, const std::string& contentPath,
                                const std::filesystem::path& file, std::vector<ContentError>& errors) {
    std::ifstream in(file);
    const json text = json::parse(in, nullptr, false);
    if (text.is_discarded() || !text.contains("root"))
        return;
    std::vector<std::string> pointers;
    FindGenerators(text["root"], "/root", pointers);
    if (pointers.empty())
        return;
    std::vector<ContentError> loadErrors;
    const GameObject* root = library.LoadTemplate(contentPath, loadErrors);
    if (!root)
        return;  // the file's own errors were reported by its validation
    std::vector<LG::LevelGenerator*> generators;
    root->GetComponentsInChildren(generators, true);
    for (size_t g = 0; g < generators.size() && g < pointers.size(); ++g) {
        for (const LG::GeneratorProblem& p : LG::GeneratorDataCheck::Check(*generators[g]))
            errors.push_back({file.string(), pointers[g] + p.field, p.what});
        if (!StartsBeforeItsLevel(*generators[g]))
            errors.push_back({file.string(), pointers[g],
                              "the LevelGenerator must be a component of the Level's own object, listed before the "
                              "Level, so that the layout is built before the level gathers its enemy groups"});
    }
}
