#include "engine/content/SceneList.h"

#include <limits>

#include "engine/content/ContentRoot.h"

using nlohmann::json;

bool SceneList::Parse(const json& doc, const std::string& file, SceneList& out,
                      std::vector<ContentError>& errors) {
    const size_t before = errors.size();
    const auto fail = [&](const std::string& pointer, const std::string& what) {
        errors.push_back({file, pointer, what});
    };
    out.entries.clear();
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        fail("/scenes", "expected a list of scenes [{\"buildIndex\": 0, \"name\": ..., \"file\": ...}]");
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "scenes")
            fail("/" + JsonPointerToken(key), "unknown key (a scene list has only \"scenes\")");
    }
    const json& list = doc["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/scenes/" + std::to_string(i);
        const json& e = list[i];
        if (!e.is_object()) {
            fail(at, "expected an object with buildIndex, name and file");
            continue;
        }
        SceneListEntry entry;
        bool ok = true;
        for (const auto& [key, value] : e.items()) {
            if (key != "buildIndex" && key != "name" && key != "file") {
                fail(at + "/" + JsonPointerToken(key), "unknown key (buildIndex, name or file)");
                ok = false;
            }
        }
        const auto index = e.find("buildIndex");
        if (index == e.end() || !index->is_number_integer() || index->get<int64_t>() < 0 ||
            index->get<int64_t>() > std::numeric_limits<int>::max()) {
            fail(at + "/buildIndex", "expected a build index (an integer, 0 or more)");
            ok = false;
        } else {
            entry.buildIndex = index->get<int>();
            if (out.Find(entry.buildIndex)) {
                fail(at + "/buildIndex",
                     "build index " + std::to_string(entry.buildIndex) + " is listed twice");
                ok = false;
            }
        }
        const auto name = e.find("name");
        if (name == e.end() || !name->is_string() || name->get<std::string>().empty()) {
            fail(at + "/name", "expected the scene's name (a string)");
            ok = false;
        } else {
            entry.name = name->get<std::string>();
        }
        const auto path = e.find("file");
        if (path == e.end() || !path->is_string()) {
            fail(at + "/file", "expected the scene file's content path (a string)");
            ok = false;
        } else if (const std::string what = ContentRoot::CheckForm(path->get<std::string>()); !what.empty()) {
            fail(at + "/file", what);
            ok = false;
        } else {
            entry.file = path->get<std::string>();
        }
        if (ok)
            out.entries.push_back(std::move(entry));
    }
    if (errors.size() == before && !out.Find(0))
        fail("/scenes", "expected a scene with build index 0 (the game scene)");
    return errors.size() == before;
}

const SceneListEntry* SceneList::Find(int buildIndex) const {
    for (const SceneListEntry& e : entries) {
        if (e.buildIndex == buildIndex)
            return &e;
    }
    return nullptr;
}
