#pragma once
// Writes objects back out in the content format (fully expanded: instances are written as the
// objects they became). References to objects of the same tree become {"ref": path} (with
// "component" when the target is a component), references to template roots held by the library
// become {"template": file}, anything else null. Paths use names, so siblings sharing a name are
// told apart only by order: the loader takes the first.
#include <nlohmann/json.hpp>

class ContentLibrary;
class GameObject;
class Scene;

class ContentWriter {
public:
    // {"objects": [...]}, loadable with ContentLibrary::LoadScene.
    static nlohmann::ordered_json WriteScene(const Scene& scene, const ContentLibrary* library = nullptr);
    // {"root": {...}}, loadable with ContentLibrary::LoadTemplate.
    static nlohmann::ordered_json WriteTemplate(const GameObject& root,
                                                const ContentLibrary* library = nullptr);
};
