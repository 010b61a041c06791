/*
 * Reads the scene list through FieldReader, then checks what field types cannot express: index
 * values, duplicates, path form and the presence of scene 0. Both stages add to the same error
 * list, and the output ends up either complete or empty.
 */
#include "engine/content/SceneList.h"

#include "engine/content/ContentRoot.h"
#include "engine/content/FieldReader.h"

using nlohmann::json;

bool SceneList::Parse(const json& doc, const std::string& file, SceneList& out,
                      std::vector<ContentError>& errors) {
    // The list may already hold errors from elsewhere, so success is judged by whether it grew
    // during this call.
    const size_t before = errors.size();
    FieldReader::Hooks hooks;
    hooks.error = [&](const std::string& pointer, const std::string& what) {
        errors.push_back({file, pointer, what});
    };
    hooks.required = Required();
    SceneList read;
    FieldReader::Read(doc, "", "SceneList", read, hooks);
    out.entries.clear();
    // The loop below needs a clean read: only then is "scenes" known to be an array whose elements
    // match the entries index by index.
    if (errors.size() != before)
        return false;
    for (size_t i = 0; i < read.entries.size(); ++i) {
        const std::string at = "/scenes/" + std::to_string(i);
        const SceneListEntry& entry = read.entries[i];
        const json& e = doc["scenes"][i];
        if (entry.buildIndex < 0)
            hooks.error(at + "/buildIndex", "expected a build index (an integer, 0 or more)");
        else if (out.Find(entry.buildIndex))
            hooks.error(at + "/buildIndex", "build index " + std::to_string(entry.buildIndex) + " is listed twice");
        if (e.contains("name") && entry.name.empty())
            hooks.error(at + "/name", "expected the scene's name (a string)");
        if (const std::string what = ContentRoot::CheckForm(entry.file); e.contains("file") && !what.empty())
            hooks.error(at + "/file", what);
        // Added even after an error, so that later duplicates are still found: for indices 0, 1, 1
        // the third entry is reported. Adding it after the check keeps an entry from matching
        // itself.
        out.entries.push_back(entry);
    }
    // Checked only when nothing else failed, as a refused entry may be the one meant to be scene
    // 0.
    if (errors.size() == before && !out.Find(0))
        hooks.error("/scenes", "expected a scene with build index 0 (the game scene)");
    if (errors.size() != before)
        out.entries.clear();
    return errors.size() == before;
}

// "SceneList.scenes" is the owner FieldReader builds for elements of the "scenes" list, so these
// names must follow the owner passed in Parse and the declared field name.
std::vector<std::pair<std::string, std::string>> SceneList::Required() {
    return {{"SceneList", "scenes"},
            {"SceneList.scenes", "buildIndex"},
            {"SceneList.scenes", "name"},
            {"SceneList.scenes", "file"}};
}

// Returns nullptr when no entry has the index. The pointer leads into entries and is valid only
// until that vector changes.
const SceneListEntry* SceneList::Find(int buildIndex) const {
    for (const SceneListEntry& e : entries) {
        if (e.buildIndex == buildIndex)
            return &e;
    }
    return nullptr;
}
