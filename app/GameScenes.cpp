/*
 * Checks the game's scenes in a first pass and registers them with the engine in a second, which
 * is reached only when the first found no error. What is registered is a builder that fills a
 * scene from its content file at each load. The builders hold the library by reference, so it must
 * outlive the engine's use of them.
 */
#include "app/GameScenes.h"

#include "app/ContentLocator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

std::filesystem::path GameScenes::DefaultContentRoot() {
    return ContentLocator::Choose(ContentLocator::ForThisProgram());
}

bool GameScenes::Add(Engine& engine, ContentLibrary& library, const std::string& sceneFile,
                     std::ostream& err, std::function<void(Scene&)> dress) {
    std::vector<ContentError> errors;
    SceneList list;
    std::string what;
    // A missing list is an error only without a scene file; with one, the list stays empty and the
    // game scene alone is added.
    const bool haveList = library.Root().Resolve(kSceneListFile, what).has_value();
    if (haveList) {
        library.LoadSceneList(kSceneListFile, list, errors);
    } else if (sceneFile.empty()) {
        errors.push_back(
            {(library.Root().Path() / kSceneListFile).string(), "", "file not found (the scene list)"});
    }
    if (errors.empty()) {
        for (const SceneListEntry& e : list.entries) {
            // With a scene file, a list of 0, 1 and 2 has only 1 and 2 checked here; 0 comes from
            // the file.
            if (e.buildIndex == 0 && !sceneFile.empty())
                continue;
            library.Validate(e.file, errors);
        }
        if (!sceneFile.empty()) {
            // A throwaway scene: only the errors of this load matter.
            auto trial = Engine::CreateTemplateScene("check");
            library.LoadSceneFile(sceneFile, *trial, errors);
        }
    }
    if (!errors.empty()) {
        for (const ContentError& e : errors)
            err << e.ToString() << "\n";
        return false;
    }
    // The builders run at every scene load; the files were checked above and are cached, so a
    // failure here can only be a changed template or asset loader, which is logged.
    for (const SceneListEntry& e : list.entries) {
        if (e.buildIndex == 0 && !sceneFile.empty())
            continue;
        const auto gameDress = e.buildIndex == 0 ? dress : std::function<void(Scene&)>();
        engine.AddSceneToBuild(e.buildIndex, e.name, [&library, file = e.file, gameDress](Scene& scene) {
            std::vector<ContentError> found;
            if (!library.LoadScene(file, scene, found)) {
                for (const ContentError& f : found)
                    Log::Error(f.ToString());
            }
            // Runs even after a failed load, which was only logged.
            if (gameDress)
                gameDress(scene);
        });
    }
    if (!sceneFile.empty()) {
        engine.AddSceneToBuild(0, "Game", [&library, sceneFile](Scene& scene) {
            std::vector<ContentError> found;
            if (!library.LoadSceneFile(sceneFile, scene, found)) {
                for (const ContentError& f : found)
                    Log::Error(f.ToString());
            }
        });
    }
    return true;
}
