/*
 * Turns a live scene or a single object tree back into content JSON. Each call makes its own
 * TreeWriter and works in two passes: Index records the path of every object in the tree, then
 * Write descends again and produces the JSON. The index must be complete before the first Write,
 * because a component may refer to an object that is written later. Name uses it to turn object
 * pointers into references.
 */
#include "engine/content/ContentWriter.h"

#include <unordered_map>

#include "engine/content/ContentLibrary.h"
#include "engine/content/FieldWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using nlohmann::ordered_json;

namespace {

// Keeps plain pointers to the library and the indexed objects, so the tree must neither change nor
// go away between Index and Write.
class TreeWriter {
public:
    explicit TreeWriter(const ContentLibrary* lib) : library(lib) {}

    // An empty parentPath marks a root: a root "Level" with a child "Door" is stored as "Level"
    // and "Level/Door".
    void Index(const GameObject& object, const std::string& parentPath) {
        const std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
        paths.emplace(&object, path);
        for (Transform* child : object.transform().Children())
            Index(child->gameObject(), path);
    }

    ordered_json Write(const GameObject& object) const {
        ordered_json j = ordered_json::object();
        j["name"] = object.Name();
        // Layer 0 and the active state are left out, so a missing key stands for these values.
        if (object.Layer() != 0)
            j["layer"] = object.Layer();
        if (!object.ActiveSelf())
            j["active"] = false;
        Transform& t = object.transform();
        glm::vec3 position = t.LocalPosition(), scale = t.LocalScale();
        glm::quat rotation = t.LocalRotation();
        ordered_json tj = ordered_json::object();
        FieldWriter tw(tj);
        tw.Field("position", position);
        tw.Field("rotation", rotation);
        tw.Field("scale", scale);
        j["transform"] = std::move(tj);
        ordered_json components = ordered_json::array();
        // Starts at 1 because slot 0 holds the transform, already written under its own key.
        for (size_t i = 1; i < object.Components().size(); ++i) {
            Component& c = *object.Components()[i];
            ordered_json cj = ordered_json::object();
            cj["type"] = c.Type().name;
            // The declared type of the field is ignored; Name finds out by casting whether the
            // target is an object or a component.
            FieldWriter writer(cj, [this](Object* target, const std::type_info&) { return Name(target); });
            c.VisitFields(writer);
            components.push_back(std::move(cj));
        }
        if (!components.empty())
            j["components"] = std::move(components);
        ordered_json children = ordered_json::array();
        for (Transform* child : t.Children())
            children.push_back(Write(child->gameObject()));
        if (!children.empty())
            j["children"] = std::move(children);
        return j;
    }

private:
    // Gives null for a null target, and for one that is neither in the indexed tree nor on a
    // template root the library holds. The tree is searched first, so when a template's own root
    // is being written, references to it become paths, not its file name.
    ordered_json Name(Object* target) const {
        const GameObject* object = dynamic_cast<GameObject*>(target);
        const Component* component = dynamic_cast<Component*>(target);
        if (component)
            object = &component->gameObject();
        if (!object)
            return nullptr;
        // A reference to a Transform is written as one to its object, without "component".
        const bool onObject = !component || dynamic_cast<const Transform*>(component);
        if (const auto it = paths.find(object); it != paths.end()) {
            ordered_json j = {{"ref", it->second}};
            if (!onObject)
                j["component"] = component->Type().name;
            return j;
        }
        if (library) {
            if (const std::string file = library->TemplatePathOf(*object); !file.empty())
                return {{"template", file}};
        }
        return nullptr;
    }

    const ContentLibrary* library;
    std::unordered_map<const GameObject*, std::string> paths;
};

}  // namespace

ordered_json ContentWriter::WriteScene(const Scene& scene, const ContentLibrary* library) {
    TreeWriter writer(library);
    // All roots are indexed before any is written, since an object under the first root may refer
    // to one under the last.
    for (GameObject* root : scene.RootObjects())
        writer.Index(*root, "");
    ordered_json objects = ordered_json::array();
    for (GameObject* root : scene.RootObjects())
        objects.push_back(writer.Write(*root));
    return {{"objects", std::move(objects)}};
}

ordered_json ContentWriter::WriteTemplate(const GameObject& root, const ContentLibrary* library) {
    TreeWriter writer(library);
    // Only this tree is indexed, so paths begin with the root's own name, and a target elsewhere
    // can be named only as a template.
    writer.Index(root, "");
    return {{"root", writer.Write(root)}};
}
