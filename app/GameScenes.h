#pragma once
// Puts the game's scenes into an engine's scene list: the content's scene list (scenes.json in the
// content root) with an optional replacement file for the game scene (build index 0). Every scene
// is checked first; with any content error nothing is added and the errors are written to err.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

class ContentLibrary;
class Engine;
class Scene;

class GameScenes {
public:
    static constexpr const char* kSceneListFile = "scenes.json";

    // sceneFile: a file path from the command line, or "" for the list's own game scene.
    // dress, when given, changes the game scene after each load, before its creation steps.
    static bool Add(Engine& engine, ContentLibrary& library, const std::string& sceneFile, std::ostream& err,
                    std::function<void(Scene&)> dress = {});
    // The content folder this program reads (app/ContentLocator.h).
    static std::filesystem::path DefaultContentRoot();
};
