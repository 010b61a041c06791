#pragma once
// The scene list: which content file is the scene of each build index. Build index 0 is the game
// scene. The file (content/scenes.json by default):
//   {"scenes": [{"buildIndex": 0, "name": "Game", "file": "scenes/Game.scene.json"}]}
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/core/Fields.h"

struct SceneListEntry {
    int buildIndex = 0;
    std::string name;
    std::string file;  // content path
    void VisitFields(FieldVisitor& v) {
        v.Field("buildIndex", buildIndex);
        v.Field("name", name);
        v.Field("file", file);
    }
};

class SceneList {
public:
    // Checks the form (unique indices, a scene 0, well-formed content paths); on errors returns
    // false with every error found.
    static bool Parse(const nlohmann::json& doc, const std::string& fileName, SceneList& out,
                      std::vector<ContentError>& errors);

    // The keys the file must have, as (owner, key) for the field reader.
    static std::vector<std::pair<std::string, std::string>> Required();
    const SceneListEntry* Find(int buildIndex) const;
    std::vector<SceneListEntry> entries;
    void VisitFields(FieldVisitor& v) { v.Field("scenes", entries); }
};
