#pragma once
// Loads content files: scenes into the Scene the engine is building, templates ("prefabs") into
// template scenes kept here, and assets through AssetLoaders. Everything loaded is cached by content
// path for the library's lifetime, so keep the library alive while scenes made from it run
// (instances and template references point at the templates held here).
//
// A load is all or nothing: every error of the file (and of the templates and assets it reaches)
// is collected as "<file>: <JSON pointer>: <what was expected>", and a scene with any error is
// left untouched. See docs/content.md for the format.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/SceneList.h"
#include "engine/core/Asset.h"

class GameObject;
class Scene;

class ContentLibrary {
public:
    explicit ContentLibrary(std::filesystem::path root);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const ContentRoot& Root() const { return root; }

    // Builds a scene file (a content path) into scene, which must not be running. False, with the
    // errors and an untouched scene, when anything is wrong.
    bool LoadScene(const std::string& contentPath, Scene& scene, std::vector<ContentError>& errors);
    // The same for a scene file named on the command line; its references resolve in the root.
    bool LoadSceneFile(const std::filesystem::path& file, Scene& scene, std::vector<ContentError>& errors);
    // The same for a scene held in memory (tools, fuzzing); displayName names it in errors.
    bool LoadSceneText(const std::string& text, const std::string& displayName, Scene& scene,
                       std::vector<ContentError>& errors);
    // The root object of a template, loaded once; nullptr with the errors when it cannot be.
    GameObject* LoadTemplate(const std::string& contentPath, std::vector<ContentError>& errors);
    // An asset by type and reference, loaded once through its registered loader.
    std::shared_ptr<Asset> LoadAsset(std::type_index type, const std::string& reference,
                                     std::vector<ContentError>& errors);
    bool LoadSceneList(const std::string& contentPath, SceneList& out, std::vector<ContentError>& errors);

    // Checks one content file: an asset file by the kind its suffix names (*.material.json,
    // *.anim.json, ...: see AssetLoaders::FileFormFor), else by what it holds: a scene ("objects"),
    // a template ("root"), a scene list ("scenes", with every scene it lists) or other JSON (which
    // must parse).
    bool Validate(const std::string& contentPath, std::vector<ContentError>& errors);

    // The content path of a template root held here, or "" (writers name such targets by file).
    std::string TemplatePathOf(const GameObject& object) const;

private:
    struct Build;
    struct AssetContext;
    struct TemplateEntry {
        std::unique_ptr<Scene> scene;  // null when the template failed to load
        GameObject* root = nullptr;
    };

    // The parsed file, or nullptr with an error at (referrer, pointer) or in the file itself.
    const nlohmann::json* ReadDocument(const std::string& contentPath, const std::string& referrer,
                                       const std::string& pointer, std::vector<ContentError>& errors);
    const nlohmann::json* ParseText(const std::string& key, const std::string& displayName,
                                    const std::string& text, std::vector<ContentError>& errors);
    const nlohmann::json* ParseDocument(const std::string& key, const std::string& displayName,
                                        const std::filesystem::path& file, std::vector<ContentError>& errors);
    bool BuildScene(const nlohmann::json& doc, const std::string& key, const std::string& displayName,
                    Scene& scene, std::vector<ContentError>& errors);
    GameObject* TemplateFor(const std::string& contentPath, const std::string& referrer,
                            const std::string& pointer, std::vector<ContentError>& errors);
    std::shared_ptr<Asset> AssetFor(std::type_index type, const std::string& reference,
                                    const std::string& referrer, const std::string& pointer,
                                    std::vector<ContentError>& errors);

    ContentRoot root;
    std::map<std::string, std::unique_ptr<nlohmann::json>> documents;  // null: could not be read or parsed
    std::map<std::string, TemplateEntry> templates;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets;  // null: failed
    std::vector<std::string> loadingTemplates;  // the chain being loaded, to catch a template in itself
    std::set<std::string> verifiedScenes;       // built cleanly once, so later loads need no trial build
};
