/*
 * Turns JSON content into scenes, template objects and shared assets, keeping documents, templates
 * and assets in caches that also remember failures. An entry point reads a document, then a Build
 * walks it: objects and their field values first, then the references, which need the file's
 * objects to exist. A Build calls back into the library, so an instance can load another template
 * and a field an asset. A scene is first built on trial, and the caller's scene is filled only
 * when that gave no errors. Problems are gathered in error lists, each with its file and JSON
 * pointer.
 */
#include "engine/content/ContentLibrary.h"

// Sections: documents (read, parse, depth limit) · the build of one file (objects, instances,
// overrides, references) · templates · assets · entry points.
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/content/AssetLoaders.h"
#include "engine/content/FieldReader.h"
#include "engine/content/ObjectForm.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/Cloner.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Deeper files are refused: every walker here recurses, and no hand-made file nests this far.
constexpr int kMaxDepth = 96;
// The objects one file may make, its template instances counted with everything they copy: the
// shipped levels make a few thousand, and a template that instances another twice, level upon level,
// would otherwise double until memory runs out.
constexpr size_t kMaxObjects = 100'000;
// Every content file (documents, and the meshes, images and texts that loaders read): the largest
// shipped one is a few hundred kilobytes.
constexpr size_t kMaxFileBytes = 64u << 20;

// Counts the tree under root, root included, with an explicit stack instead of recursion. A root
// with two children, one of which has a child of its own, gives 4. Instance needs the number
// before it copies a template.
size_t ObjectsIn(const GameObject& root) {
    size_t count = 0;
    std::vector<const Transform*> open{&root.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        ++count;
        open.insert(open.end(), t->Children().begin(), t->Children().end());
    }
    return count;
}

// Names a type for error messages: GameObject by hand, a registered component by its registry
// name, and anything else by its demangled C++ name, or the mangled one when demangling fails.
std::string TypeName(std::type_index type) {
    if (type == typeid(GameObject))
        return "GameObject";
    if (const ComponentType* t = ComponentRegistry::Global().Find(type))
        return t->name;
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    return name;
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The build of one file into one scene.

struct ContentLibrary::Build {
    ContentLibrary& library;
    std::string file;  // as errors name it
    Scene& scene;
    std::vector<ContentError>& errors;
    std::vector<GameObject*> roots;
    // A component whose references are still to be read. Both pointers are borrowed: the document
    // and the scene's components must stay in place until ResolveReferences has run.
    struct Pending {
        Component* component;
        const json* fields;
        std::string pointer;
        std::string owner;
    };
    std::vector<Pending> pending;
    FieldReader::Hooks hooks;
    size_t objects = 0;
    bool tooMany = false;

    // The hooks capture this, so a Build must not be copied or moved; each one is a local of the
    // call that runs it. Errors from fields, assets and references all land in the one errors
    // list, which lets ReadHeader and the callers judge success by whether it grew.
    Build(ContentLibrary& lib, std::string fileName, Scene& target, std::vector<ContentError>& out)
        : library(lib), file(std::move(fileName)), scene(target), errors(out) {
        hooks.error = [this](const std::string& p, const std::string& w) { Error(p, w); };
        hooks.loadAsset = [this](std::type_index type, const std::string& ref, const std::string& p) {
            return library.AssetFor(type, ref, file, p, errors);
        };
        hooks.resolveRef = [this](const json& v, const std::string& p, RefAccess& ref) {
            ResolveRef(v, p, ref);
        };
    }

    void Error(const std::string& pointer, const std::string& what) {
        errors.push_back({file, pointer, what});
    }

    // Counts n more objects; false (once with an error at the entry that went over) past the limit.
    bool Make(size_t n, const std::string& at) {
        if (tooMany)
            return false;
        // 99,999 objects plus 1 gives 100,000 and still passes; one more trips the limit. The
        // count is raised before anything is made, so a refused instance is not copied.
        objects += n;
        if (objects <= kMaxObjects)
            return true;
        tooMany = true;
        Error(at, "the file makes more than " + std::to_string(kMaxObjects) +
                      " objects here, its template instances counted with what they copy");
        return false;
    }

    // Object, instance and their children. Returns nullptr when the entry is not an object at all.
    GameObject* Object(const json& j, const std::string& at, Transform* parent, int depth) {
        if (!j.is_object()) {
            Error(at,
                  "expected an object {\"name\": ..., \"components\": [...]} or a template instance "
                  "{\"instance\": \"file.prefab.json\"}");
            return nullptr;
        }
        if (depth > kMaxDepth) {
            Error(at, "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return nullptr;
        }
        if (j.contains("instance"))
            return Instance(j, at, parent, depth);
        if (!Make(1, at))
            return nullptr;
        ObjectForm form;
        const bool sound = ReadHeader(j, at, "GameObject", {"components", "children", "instance"}, form);
        // An object with a faulty header is still made, under the default name, so that its
        // components and children are read too and their errors show up in the same run.
        GameObject& go = scene.CreateObject(sound ? form.name : ObjectForm().name, parent);
        if (sound)
            ApplyHeader(j, form, go);
        if (const auto list = j.find("components"); list != j.end()) {
            if (!list->is_array()) {
                Error(at + "/components", "expected a list of components [{\"type\": \"TypeName\", ...}]");
            } else {
                for (size_t i = 0; i < list->size(); ++i)
                    AddComponent((*list)[i], at + "/components/" + std::to_string(i), go);
            }
        }
        Children(j, at, go, depth);
        return &go;
    }

    // name, layer, active and transform of an object, an instance or an override, over the values
    // form starts with; false when any is wrong (each error recorded).
    bool ReadHeader(const json& j, const std::string& at, const std::string& owner,
                    std::vector<std::string> ownKeys, ObjectForm& form) {
        const size_t before = errors.size();
        FieldReader::Read(j, at, owner, form, hooks, std::move(ownKeys));
        // The range is tested only when the reader found nothing wrong, so a layer of the wrong
        // type does not draw a second error about its range.
        if (j.contains("layer") && (form.layer < 0 || form.layer >= ObjectForm::kLayers) && errors.size() == before)
            Error(at + "/layer", "expected a layer number 0 … 31");
        return errors.size() == before;
    }

    // Sets what the JSON gave (the rest keeps the object's or the template's values).
    static void ApplyHeader(const json& j, const ObjectForm& form, GameObject& go) {
        // Presence is asked of the JSON and not of the form, because the form holds a value for
        // each field, given or not. A header with just "layer" leaves name, active state and
        // transform alone.
        if (j.contains("name"))
            go.SetName(form.name);
        if (j.contains("layer"))
            go.SetLayer(form.layer);
        if (j.contains("active"))
            go.SetActive(form.active);
        const auto t = j.find("transform");
        if (t == j.end())
            return;
        Transform& transform = go.transform();
        if (t->contains("position"))
            transform.SetLocalPosition(form.transform.position);
        if (t->contains("rotation"))
            transform.SetLocalRotation(form.transform.rotation);
        if (t->contains("scale"))
            transform.SetLocalScale(form.transform.scale);
    }

    static ObjectForm FormOf(GameObject& go) {
        ObjectForm form;
        form.name = go.Name();
        form.layer = go.Layer();
        form.active = go.ActiveSelf();
        form.transform.position = go.transform().LocalPosition();
        form.transform.rotation = go.transform().LocalRotation();
        form.transform.scale = go.transform().LocalScale();
        return form;
    }

    // Reads the header over go's values and sets it when it is sound.
    void Header(const json& j, const std::string& at, const std::string& owner, std::vector<std::string> ownKeys,
                GameObject& go) {
        // One wrong value holds back the whole header: ReadHeader fails and none of its keys is
        // set, not even the sound ones.
        ObjectForm form = FormOf(go);
        if (ReadHeader(j, at, owner, std::move(ownKeys), form))
            ApplyHeader(j, form, go);
    }

    // Each refusal returns after one error, so the rest of the component list is still read. The
    // pointer ends in "/type" only when the entry is an object, since other values have no such
    // key.
    void AddComponent(const json& c, const std::string& at, GameObject& go) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Error(at + (c.is_object() ? "/type" : ""),
                  "expected a component {\"type\": \"TypeName\", fields...}");
            return;
        }
        const std::string typeName = c["type"].get<std::string>();
        if (typeName == "Transform") {
            Error(at + "/type", "the transform is set by the object's \"transform\" key, not as a component");
            return;
        }
        const ComponentType* type = ComponentRegistry::Global().Find(typeName);
        if (!type || !type->create) {
            Error(at + "/type", "unknown component type " + Quoted(typeName));
            return;
        }
        Component* component = go.AddComponent(*type);
        if (!component) {
            Error(at + "/type", "component type " + Quoted(typeName) + " cannot be created");
            return;
        }
        // "type" is passed as ignored because it chooses the component and is no field of it;
        // without that, ReportUnknownKeys would complain about it.
        ReadFields(*component, c, at, typeName, {"type"});
    }

    void ReadFields(Component& component, const json& fields, const std::string& at, const std::string& owner,
                    std::vector<std::string> ignored) {
        // The fields are visited twice in all: now for plain values, and again from
        // ResolveReferences for references. Unknown keys are reported in this pass alone, so a
        // misspelt key is not reported twice.
        FieldReader reader(FieldReader::Pass::Values, fields, at, owner, hooks, std::move(ignored));
        component.VisitFields(reader);
        reader.ReportUnknownKeys();
        pending.push_back({&component, &fields, at, owner});
    }

    void Children(const json& j, const std::string& at, GameObject& go, int depth) {
        const auto list = j.find("children");
        if (list == j.end())
            return;
        if (!list->is_array()) {
            Error(at + "/children", "expected a list of objects");
            return;
        }
        for (size_t i = 0; i < list->size() && !tooMany; ++i)
            Object((*list)[i], at + "/children/" + std::to_string(i), &go.transform(), depth + 1);
    }

    // Copies a template and then changes the copy in a fixed order: name, header, overrides, added
    // children. TemplateFor loads the template or finds it in the cache; the template itself is
    // left as it is, since later instances are cloned from it.
    GameObject* Instance(const json& j, const std::string& at, Transform* parent, int depth) {
        const json& path = j["instance"];
        if (!path.is_string()) {
            Error(at + "/instance", "expected the template's content path (a string)");
            return nullptr;
        }
        GameObject* source = library.TemplateFor(path.get<std::string>(), file, at + "/instance", errors);
        // The whole tree is counted before cloning. With a template of 40,000 objects and nothing
        // else counted, two instances come to 80,000 and the third would reach 120,000, so it is
        // refused without copying.
        if (!source || !Make(ObjectsIn(*source), at))
            return nullptr;
        GameObject& copy = Cloner::Clone(*source, scene, parent, false);
        copy.SetName(source->Name());
        Header(j, at, "a template instance", {"instance", "overrides", "children"}, copy);
        if (const auto list = j.find("overrides"); list != j.end()) {
            if (!list->is_array()) {
                Error(at + "/overrides",
                      "expected a list of overrides [{\"path\": ..., \"components\": {...}}]");
            } else {
                for (size_t i = 0; i < list->size(); ++i)
                    Override((*list)[i], at + "/overrides/" + std::to_string(i), copy,
                             path.get<std::string>());
            }
        }
        // Children come after the overrides, so an override path can reach only what the template
        // brought along, not the objects added here.
        Children(j, at, copy, depth);
        return &copy;
    }

    // {"path": "Body/Hand", "active": .., "layer": .., "transform": {..}, "components": {"Type": {fields}}}
    void Override(const json& o, const std::string& at, GameObject& instance,
                  const std::string& templatePath) {
        if (!o.is_object()) {
            Error(at,
                  "expected an override {\"path\": \"Child/Path\", \"components\": {\"Type\": {fields}}}");
            return;
        }
        // A missing or empty path means the instance's root. Otherwise the path is looked up below
        // the root, so it starts with a child's name and not with the root's.
        GameObject* target = &instance;
        if (const auto p = o.find("path"); p != o.end()) {
            if (!p->is_string()) {
                Error(at + "/path", "expected a path of child names inside the instance (\"\" for its root)");
                return;
            }
            if (!p->get<std::string>().empty()) {
                Transform* t = instance.transform().Find(p->get<std::string>());
                if (!t) {
                    Error(at + "/path", "no object " + Quoted(p->get<std::string>()) +
                                            " in the instance of " + Quoted(templatePath));
                    return;
                }
                target = &t->gameObject();
            }
        }
        // A "name" given here takes effect at once, so later overrides in the list have to use the
        // new name in their paths.
        Header(o, at, "an override", {"path", "components"}, *target);
        const auto comps = o.find("components");
        if (comps == o.end())
            return;
        if (!comps->is_object()) {
            Error(at + "/components",
                  "expected an object {\"TypeName\": {fields}} (\"TypeName#1\" for the second)");
            return;
        }
        for (const auto& [key, fields] : comps->items()) {
            const std::string cat = at + "/components/" + JsonPointerToken(key);
            std::string typeName = key;
            size_t index = 0;
            // "Mover#1" splits into "Mover" and index 1, the second Mover; plain "Mover" keeps
            // index 0 and means the same as "Mover#0".
            if (const size_t hash = key.find('#'); hash != std::string::npos) {
                typeName = key.substr(0, hash);
                const std::string digits = key.substr(hash + 1);
                // At most four digits get through, so the index is 9999 at the highest and the
                // conversion below cannot overflow.
                if (digits.empty() || digits.size() > 4 ||
                    !std::all_of(digits.begin(), digits.end(), ::isdigit)) {
                    Error(cat, "expected \"TypeName\" or \"TypeName#n\" (n counts from 0)");
                    continue;
                }
                index = std::stoul(digits);
            }
            Component* found = nullptr;
            size_t seen = 0;
            for (const auto& c : target->Components()) {
                // seen grows only on a name match, because && skips its right side otherwise. For
                // index 1 the first match compares 0 and moves on, the second compares 1 and is
                // taken.
                if (c->Type().name == typeName && seen++ == index) {
                    found = c.get();
                    break;
                }
            }
            if (!found || typeName == "Transform") {
                Error(cat, Quoted(target->Name()) + " has no " + Quoted(key) + " component to override");
                continue;
            }
            if (!fields.is_object()) {
                Error(cat, "expected an object of field values");
                continue;
            }
            ReadFields(*found, fields, cat, typeName, {});
        }
    }

    // The second pass: references, once every object of the file exists.
    void ResolveReferences() {
        // Must run after the last object is in roots, since FindInFile searches there; a reference
        // in the first object may name the last one. The reader gets no ignored keys because this
        // pass does not report unknown ones.
        for (const Pending& p : pending) {
            FieldReader reader(FieldReader::Pass::References, *p.fields, p.pointer, p.owner, hooks);
            p.component->VisitFields(reader);
        }
    }

    // Finds an object by a path that starts at a top-level name: "Enemy/Body/Hand" splits into
    // "Enemy" and "Body/Hand". When several roots share the first name, one without the rest of
    // the path is passed over and the next is tried; for a bare name the first root wins. Null
    // roots, left by entries that could not be made, are skipped.
    GameObject* FindInFile(const std::string& path) const {
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (!r || r->Name() != first)
                continue;
            if (slash == std::string::npos)
                return r;
            if (Transform* t = r->transform().Find(path.substr(slash + 1)))
                return &t->gameObject();
        }
        return nullptr;
    }

    // Handles three forms of a reference: null clears it, "template" points at the cached template
    // object itself and not at a copy, and "ref" searches this file. When no object is found, the
    // reference is left untouched.
    void ResolveRef(const json& v, const std::string& at, RefAccess& ref) {
        if (v.is_null()) {
            ref.Set(nullptr);
            return;
        }
        GameObject* object = nullptr;
        if (v.contains("template")) {
            // A template that names itself here ends in the "includes itself" error of
            // TemplateFor, because its path stays on loadingTemplates until its references are
            // resolved.
            object = library.TemplateFor(v["template"].get<std::string>(), file, at + "/template", errors);
            if (!object)
                return;
        } else {
            const std::string path = v["ref"].get<std::string>();
            object = FindInFile(path);
            if (!object) {
                Error(at + "/ref", "no object at path " + Quoted(path) +
                                       " in this file (paths start at a top-level object's name)");
                return;
            }
        }
        const std::string wanted = TypeName(ref.TargetType());
        if (const auto c = v.find("component"); c != v.end()) {
            const std::string typeName = c->get<std::string>();
            Component* found = nullptr;
            for (const auto& comp : object->Components()) {
                if (comp->Type().name == typeName) {
                    found = comp.get();
                    break;
                }
            }
            if (!found) {
                Error(at + "/component",
                      Quoted(object->Name()) + " has no " + Quoted(typeName) + " component");
            } else if (!ref.Set(found)) {
                Error(at + "/component",
                      "expected a reference to " + wanted + ", " + Quoted(typeName) + " is not one");
            }
            return;
        }
        if (!ref.SetFromObject(*object))
            Error(at, "expected a reference to " + wanted + "; " + Quoted(object->Name()) + " has no " +
                          wanted + " component (name one with \"component\")");
    }
};

// ---------------------------------------------------------------------------------------------
// Documents.

ContentLibrary::ContentLibrary(fs::path rootPath) : root(std::move(rootPath)) {}
ContentLibrary::~ContentLibrary() = default;

// Reads a file once per key. A key already present returns its cached result, null included, and
// adds no error, so ReadDocument looks for remembered failures before it calls this. The returned
// pointer stays valid while the entry lives, because the entry owns the json through a unique_ptr.
const json* ContentLibrary::ParseDocument(const std::string& key, const std::string& displayName,
                                          const fs::path& file, std::vector<ContentError>& errors) {
    if (const auto it = documents.find(key); it != documents.end())
        return it->second.get();
    documents.emplace(key, nullptr);  // stays null when it cannot be read: the failure is remembered
    std::string text, why;
    if (!BoundedRead::File(file, kMaxFileBytes, text, why)) {
        errors.push_back({displayName, "", why});
        return nullptr;
    }
    return ParseText(key, displayName, text, errors);
}

const json* ContentLibrary::ParseText(const std::string& key, const std::string& displayName,
                                      const std::string& text, std::vector<ContentError>& errors) {
    std::unique_ptr<json>& slot = documents[key];
    // The depth is checked on the text, not with a parser callback: nlohmann's callback parser looks
    // through the whole enclosing list at the end of every object, quadratic in a long list.
    if (BoundedRead::JsonDepth(text) > static_cast<size_t>(kMaxDepth)) {
        errors.push_back({displayName, "", "nested deeper than " + std::to_string(kMaxDepth) + " levels"});
        return nullptr;
    }
    try {
        slot = std::make_unique<json>(json::parse(text));
    } catch (const json::exception& e) {
        errors.push_back({displayName, "", std::string("not valid JSON: ") + e.what()});
        return nullptr;
    }
    return slot.get();
}

// Reads a document by content path, which also serves as the cache key, as written and not as
// resolved. A path that does not resolve is blamed on the referrer's field; trouble inside the
// file is blamed on the file.
const json* ContentLibrary::ReadDocument(const std::string& contentPath, const std::string& referrer,
                                         const std::string& pointer, std::vector<ContentError>& errors) {
    std::string what;
    const std::optional<fs::path> file = root.Resolve(contentPath, what);
    if (!file) {
        errors.push_back({referrer, pointer, what});
        return nullptr;
    }
    if (const auto it = documents.find(contentPath); it != documents.end() && !it->second) {
        errors.push_back({referrer, pointer, Quoted(contentPath) + " has errors"});
        return nullptr;
    }
    return ParseDocument(contentPath, contentPath, *file, errors);
}

// Fills scene from doc, or leaves it untouched when the trial finds errors. key identifies the
// document among verifiedScenes, while displayName is what errors show; for content files the two
// are the same.
bool ContentLibrary::BuildScene(const json& doc, const std::string& key, const std::string& displayName,
                                Scene& scene, std::vector<ContentError>& errors) {
    const auto build = [&](Scene& target, std::vector<ContentError>& out) {
        Build b(*this, displayName, target, out);
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
            b.Error("/objects", "expected a scene {\"objects\": [...]}");
            return;
        }
        FieldReader::CheckKeys(doc, "", "a scene", {"objects"}, b.hooks);
        const json& list = doc["objects"];
        for (size_t i = 0; i < list.size() && !b.tooMany; ++i)
            b.roots.push_back(b.Object(list[i], "/objects/" + std::to_string(i), nullptr, 0));
        b.ResolveReferences();
    };
    if (scene.IsRunning()) {
        errors.push_back({displayName, "", "cannot be loaded into a running scene"});
        return false;
    }
    // A key that passed once skips the trial from then on, which holds as long as its cached
    // document stays the same; LoadSceneText removes its key for that reason.
    if (!verifiedScenes.contains(key)) {
        // A trial build into a scene that never runs: the real scene is touched only when it is clean.
        std::vector<ContentError> found;
        {
            std::unique_ptr<Scene> trial = Engine::CreateTemplateScene("trial:" + displayName);
            build(*trial, found);
        }
        if (!found.empty()) {
            AppendUnique(errors, found);
            return false;
        }
        verifiedScenes.insert(key);
    }
    std::vector<ContentError> again;
    build(scene, again);
    AppendUnique(errors, again);  // empty: the documents, templates and assets are cached
    return again.empty();
}

// ---------------------------------------------------------------------------------------------
// Templates.

GameObject* ContentLibrary::TemplateFor(const std::string& contentPath, const std::string& referrer,
                                        const std::string& pointer, std::vector<ContentError>& errors) {
    // This test has to come before the lookup and the build: a template gets its entry in
    // templates only after it is built, so a cycle would recurse without end. If a instances b and
    // b instances a, the list holds a and b, and the message shows "a → b → a".
    if (std::find(loadingTemplates.begin(), loadingTemplates.end(), contentPath) != loadingTemplates.end()) {
        std::string chain;
        for (const std::string& t : loadingTemplates)
            chain += t + " → ";
        errors.push_back(
            {referrer, pointer,
             "template " + Quoted(contentPath) + " includes itself (" + chain + contentPath + ")"});
        return nullptr;
    }
    if (const auto it = templates.find(contentPath); it != templates.end()) {
        if (!it->second.root)
            errors.push_back({referrer, pointer, "template " + Quoted(contentPath) + " has errors"});
        return it->second.root;
    }
    const json* doc = ReadDocument(contentPath, referrer, pointer, errors);
    if (!doc)
        return nullptr;

    std::vector<ContentError> found;
    auto scene = Engine::CreateTemplateScene("template:" + contentPath);
    loadingTemplates.push_back(contentPath);
    {
        Build b(*this, contentPath, *scene, found);
        if (!doc->is_object() || !doc->contains("root")) {
            b.Error("/root", "expected a template {\"root\": {object}}");
        } else {
            FieldReader::CheckKeys(*doc, "", "a template", {"root"}, b.hooks);
            b.roots.push_back(b.Object((*doc)["root"], "/root", nullptr, 0));
            b.ResolveReferences();
        }
    }
    loadingTemplates.pop_back();
    // A failure is kept too: every later instance of a broken template fails the same way.
    TemplateEntry& entry = templates[contentPath];
    // These errors go into the caller's list as well, so a template or scene that instances a
    // broken template has errors itself and is refused in turn.
    AppendUnique(errors, found);
    if (!found.empty()) {
        if (!pointer.empty())
            errors.push_back({referrer, pointer, "template " + Quoted(contentPath) + " has errors"});
        return nullptr;
    }
    // The root belongs to its scene, so the scene moves into the entry to keep the pointer good
    // for later clones and references.
    entry.root = scene->RootObjects().empty() ? nullptr : scene->RootObjects().front();
    entry.scene = std::move(scene);
    return entry.root;
}

GameObject* ContentLibrary::LoadTemplate(const std::string& contentPath, std::vector<ContentError>& errors) {
    return TemplateFor(contentPath, contentPath, "", errors);
}

// Matches by address, so only the root of a loaded template has a path; a copy of it, or an object
// below it, gives an empty string.
std::string ContentLibrary::TemplatePathOf(const GameObject& object) const {
    for (const auto& [path, entry] : templates) {
        if (entry.root == &object)
            return path;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Assets.

struct ContentLibrary::AssetContext final : AssetLoadContext {
    ContentLibrary& library;
    // The file that names the asset, not the asset's own file. Error therefore reports at the
    // naming field, while ErrorAt is told which file to blame.
    std::string file;
    std::vector<ContentError>& errors;
    AssetContext(ContentLibrary& lib, std::string f, std::vector<ContentError>& out)
        : library(lib), file(std::move(f)), errors(out) {}

    const std::string& File() const override { return file; }
    void Error(const std::string& pointer, const std::string& what) override {
        errors.push_back({file, pointer, what});
    }
    void ErrorAt(const std::string& other, const std::string& pointer, const std::string& what) override {
        errors.push_back({other, pointer, what});
    }
    std::optional<fs::path> Resolved(const std::string& path, const std::string& pointer) {
        std::string what;
        auto resolved = library.root.Resolve(path, what);
        if (!resolved)
            Error(pointer, what);
        return resolved;
    }
    // The loader opens the file itself: it is checked to be a regular file within the size first.
    std::optional<std::string> ResolvePath(const std::string& path, const std::string& pointer) override {
        // Two kinds of failure land in two places: a path that does not resolve is an error at the
        // naming field, a file that fails the check is an error on that file as a whole.
        const auto resolved = Resolved(path, pointer);
        std::string why;
        if (resolved && !BoundedRead::Check(*resolved, kMaxFileBytes, why)) {
            ErrorAt(path, "", why);
            return std::nullopt;
        }
        return resolved ? std::optional<std::string>(resolved->string()) : std::nullopt;
    }
    std::optional<std::string> ReadText(const std::string& path, const std::string& pointer) override {
        const auto resolved = Resolved(path, pointer);
        std::string text, why;
        if (resolved && !BoundedRead::File(*resolved, kMaxFileBytes, text, why)) {
            ErrorAt(path, "", why);
            return std::nullopt;
        }
        return resolved ? std::optional<std::string>(std::move(text)) : std::nullopt;
    }
    std::optional<json> ReadJson(const std::string& path, const std::string& pointer) override {
        const json* doc = library.ReadDocument(path, file, pointer, errors);
        if (!doc)
            return std::nullopt;
        // Hands out a copy, so a loader can change its json without touching the cached document.
        return *doc;
    }
    std::shared_ptr<Asset> LoadAssetFrom(const std::string& referrer, std::type_index type,
                                         const std::string& reference, const std::string& pointer) override {
        return library.AssetFor(type, reference, referrer, pointer, errors);
    }
};

// Loads an asset once per type and reference; the same string asked for as two types makes two
// entries. Whatever the loader returns, the asset is kept only if no error was recorded while it
// ran, so a half-read asset does not reach a component.
std::shared_ptr<Asset> ContentLibrary::AssetFor(std::type_index type, const std::string& reference,
                                                const std::string& referrer, const std::string& pointer,
                                                std::vector<ContentError>& errors) {
    const std::string kind = AssetLoaders::KindName(type);
    const auto key = std::make_pair(type, reference);
    if (const auto it = assets.find(key); it != assets.end()) {
        // A failed asset asked for on its own again (validate) was reported when it failed.
        if (!it->second && !(pointer.empty() && referrer == reference))
            errors.push_back({referrer, pointer,
                              kind + " " + Quoted(reference) +
                                  (AssetLoaders::FileFormOf(type) ? " has errors" : " could not be loaded")});
        return it->second;
    }
    const AssetLoaders::Loader* loader = AssetLoaders::Find(type);
    if (!loader) {
        errors.push_back(
            {referrer, pointer, "no loader is registered for " + kind + " assets (" + TypeName(type) + ")"});
        return nullptr;
    }
    assets[key] = nullptr;  // a loader reaching its own asset again sees a failure, not a loop
    const size_t before = errors.size();
    AssetContext context(*this, referrer, errors);
    std::shared_ptr<Asset> asset;
    try {
        asset = (*loader)(reference, pointer, context);
    } catch (const std::exception& e) {
        errors.push_back({referrer, pointer, kind + " " + Quoted(reference) + ": " + e.what()});
    }
    // Looks only at the errors added by this load. If none of them is in the referrer, the problem
    // lies inside another file, and the field that names the asset gets one more error, so that
    // the place leading there can be found.
    const bool saidAtField = std::any_of(errors.begin() + static_cast<std::ptrdiff_t>(before), errors.end(),
                                         [&](const ContentError& e) { return e.file == referrer; });
    if (!asset && errors.size() == before)
        errors.push_back({referrer, pointer, kind + " " + Quoted(reference) + " could not be loaded"});
    else if (errors.size() != before && !saidAtField && !pointer.empty())
        errors.push_back({referrer, pointer, kind + " " + Quoted(reference) + " has errors"});
    // An asset with one bad field is dropped although the loader returned it; later requests for
    // the reference then meet the same failure in the cache.
    if (asset && errors.size() != before)
        asset.reset();
    if (asset && asset->path.empty())
        asset->path = reference;
    assets[key] = asset;
    return asset;
}

// Loads an asset that no field names: it is its own referrer with an empty pointer, which AssetFor
// takes as a request for the asset itself, leaving out the extra "has errors" entry.
std::shared_ptr<Asset> ContentLibrary::LoadAsset(std::type_index type, const std::string& reference,
                                                 std::vector<ContentError>& errors) {
    return AssetFor(type, reference, reference, "", errors);
}

// ---------------------------------------------------------------------------------------------
// Entry points.

bool ContentLibrary::LoadScene(const std::string& contentPath, Scene& scene,
                               std::vector<ContentError>& errors) {
    const json* doc = ReadDocument(contentPath, contentPath, "", errors);
    if (!doc)
        return false;
    return BuildScene(*doc, contentPath, contentPath, scene, errors);
}

// Loads a scene by a file system path that need not lie in the content root; the templates it
// names are still looked up there.
bool ContentLibrary::LoadSceneFile(const fs::path& file, Scene& scene, std::vector<ContentError>& errors) {
    const std::string display = file.string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        errors.push_back({display, "", "file not found"});
        return false;
    }
    // The prefix keeps these keys apart from plain content paths, and the canonical path lets two
    // spellings of one file share an entry. The error_code overloads report file system errors
    // without throwing.
    const std::string key = "file:" + fs::weakly_canonical(fs::absolute(file, ec), ec).string();
    const json* doc = ParseDocument(key, display, file, errors);
    if (!doc)
        return false;
    return BuildScene(*doc, key, display, scene, errors);
}

bool ContentLibrary::LoadSceneText(const std::string& text, const std::string& displayName, Scene& scene,
                                   std::vector<ContentError>& errors) {
    // Not cached: the same name may stand for other text next time.
    const std::string key = "text:" + displayName;
    documents.erase(key);
    // Verification belongs to one text: a key left in place would let new text skip the trial and
    // be built straight into the caller's scene.
    verifiedScenes.erase(key);
    const json* doc = ParseText(key, displayName, text, errors);
    const bool ok = doc && BuildScene(*doc, key, displayName, scene, errors);
    // Erasing frees the json that doc points to, so it has to wait until BuildScene is done.
    documents.erase(key);
    verifiedScenes.erase(key);
    return ok;
}

bool ContentLibrary::LoadSceneList(const std::string& contentPath, SceneList& out,
                                   std::vector<ContentError>& errors) {
    const json* doc = ReadDocument(contentPath, contentPath, "", errors);
    if (!doc)
        return false;
    return SceneList::Parse(*doc, contentPath, out, errors);
}

// Picks the check by file suffix first, then by the top-level key: "objects" for a scene, "root"
// for a template, "scenes" for a list, whose files are validated in turn.
bool ContentLibrary::Validate(const std::string& contentPath, std::vector<ContentError>& errors) {
    std::vector<ContentError> found;
    std::type_index kind = typeid(void);
    const json* doc = ReadDocument(contentPath, contentPath, "", found);
    // Needed besides found: an asset that failed earlier comes back null from the cache without a
    // new error, and the file must still count as broken.
    bool loaded = true;
    if (doc && AssetLoaders::FileFormFor(contentPath, &kind)) {
        loaded = LoadAsset(kind, contentPath, found) != nullptr;  // an asset file: checked in full by its kind
    } else if (doc && doc->is_object()) {
        if (doc->contains("objects")) {
            auto scene = Engine::CreateTemplateScene("validate:" + contentPath);
            BuildScene(*doc, contentPath, contentPath, *scene, found);
        } else if (doc->contains("root")) {
            LoadTemplate(contentPath, found);
        } else if (doc->contains("scenes")) {
            SceneList list;
            if (SceneList::Parse(*doc, contentPath, list, found)) {
                for (size_t i = 0; i < list.entries.size(); ++i) {
                    const std::string& file = list.entries[i].file;
                    std::string what;
                    // Resolved here first so that a bad path is reported at its entry in the list;
                    // the nested Validate would name the file as its own referrer, with no pointer
                    // to the entry.
                    if (!root.Resolve(file, what)) {
                        found.push_back({contentPath, "/scenes/" + std::to_string(i) + "/file", what});
                        continue;
                    }
                    Validate(file, found);
                }
            }
        }
    }
    AppendUnique(errors, found);
    return found.empty() && loaded;
}
