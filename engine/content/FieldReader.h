#pragma once
// The one reader of content JSON into declared fields (a FieldVisitor over a VisitFields): scenes,
// templates and every asset file (materials, particle presets, clips, controllers, collision meshes,
// the scene list) go through it, so a value means the same and a mistake reads the same everywhere.
//
// Two passes over the same JSON: Values sets plain values and assets and reports every unknown key
// and wrongly typed value; References then resolves object and template references once every
// object of the file exists. Keys absent from the JSON leave the field as it is (constructor
// default, or the template's value for an instance override).
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

class FieldReader final : public FieldVisitor {
public:
    enum class Pass { Values, References };
    struct Hooks {
        // Points ref at what value names ({"ref": ...} or {"template": ...}); records its own errors.
        // Empty where references cannot stand (asset files): any reference but null is an error.
        std::function<void(const nlohmann::json& value, const std::string& pointer, RefAccess& ref)>
            resolveRef;
        // Loads an asset by reference; nullptr (with an error recorded) on failure.
        std::function<std::shared_ptr<Asset>(std::type_index type, const std::string& reference,
                                             const std::string& pointer)>
            loadAsset;
        std::function<void(const std::string& pointer, const std::string& what)> error;
        // Keys the caller reads itself, as (owner, key): an object's own owner is its type, a list
        // element's is "<owner>.<list field>" (e.g. {"AnimationClip.curves", "keys"}).
        std::vector<std::pair<std::string, std::string>> readByCaller;
        // Keys an object of an owner must have, as (owner, key); each one absent is reported missing.
        std::vector<std::pair<std::string, std::string>> required;
    };

    // object: the JSON object holding the fields; pointer: its JSON pointer; owner: the type name,
    // for messages. Keys in ignoredKeys are not fields (e.g. "type"), or are read by the caller.
    FieldReader(Pass pass, const nlohmann::json& object, std::string pointer, std::string owner, Hooks& hooks,
                std::vector<std::string> ignoredKeys = {});
    // After VisitFields (Values pass): reports the keys that matched no declared field.
    void ReportUnknownKeys();

    // A whole declared value from one JSON object in a single values pass, unknown keys included.
    template <class T>
    static void Read(const nlohmann::json& object, const std::string& pointer, const std::string& owner,
                     T& target, Hooks& hooks, std::vector<std::string> ignoredKeys = {}) {
        FieldReader reader(Pass::Values, object, pointer, owner, hooks, std::move(ignoredKeys));
        if (!reader.CheckObject())
            return;
        target.VisitFields(reader);
        reader.ReportUnknownKeys();
    }
    // One value of a field kind standing alone at pointer (an element of a form the caller reads).
    template <class T>
    static void ReadValue(const nlohmann::json& value, const std::string& pointer, const std::string& owner,
                          T& target, Hooks& hooks) {
        FieldReader reader(Pass::Values, value, pointer, owner, hooks);
        reader.frames.back().element = true;
        reader.Field("", target);
    }

    // The shared vocabulary, for the few checks made outside a visit.
    static std::string UnknownKey(const std::string& owner, const std::vector<std::string>& known);
    static std::string Missing(const std::string& key);
    // Reports the keys of object (at pointer) that are not in known.
    static void CheckKeys(const nlohmann::json& object, const std::string& pointer, const std::string& owner,
                          std::initializer_list<const char*> known, Hooks& hooks);
    // Checks the shape of a reference value (null, {"ref": path[, "component": type]} or
    // {"template": path}); empty when fine, else what was expected.
    static std::string CheckReferenceShape(const nlohmann::json& value);

    void Visit(const char* name, bool& value) override;
    void Visit(const char* name, int& value) override;
    void Visit(const char* name, float& value) override;
    void Visit(const char* name, std::string& value) override;
    void Visit(const char* name, glm::vec2& value) override;
    void Visit(const char* name, glm::vec3& value) override;
    void Visit(const char* name, glm::vec4& value) override;
    void Visit(const char* name, glm::quat& value) override;
    void VisitEnum(const char* name, int& value, std::span<const char* const> names) override;
    void VisitRef(const char* name, RefAccess& ref) override;
    void VisitAsset(const char* name, AssetAccess& asset) override;
    void VisitList(const char* name, ListAccess& list) override;
    void VisitStruct(const char* name, StructAccess& fields) override;
    void VisitInRange(const char* name, int& value, FieldRange range) override;
    void VisitInRange(const char* name, float& value, FieldRange range) override;

private:
    struct Frame {
        const nlohmann::json* json;
        std::string pointer;
        bool element;  // a list element: the field named "" is the JSON value itself
        std::string owner;
        std::vector<const char*> declared;  // field names are literals of the VisitFields
        std::vector<std::string> ignored;
    };
    // The JSON value for a declared field, or nullptr when the key is absent.
    const nlohmann::json* Lookup(const char* name);
    // The JSON pointer of a field of the current frame (built only when needed: errors, nesting).
    std::string At(const char* name) const;
    void Error(const std::string& pointer, const std::string& what) { hooks.error(pointer, what); }
    bool CheckObject();
    template <int N, class V>
    void ReadVector(const char* name, V& value);
    template <class T>
    void ReadInRange(const char* name, T& value, FieldRange range);
    void ReportUnknown(const Frame& frame);
    std::vector<std::string> ReadByCaller(const std::string& owner) const;

    Pass pass;
    Hooks& hooks;
    std::vector<Frame> frames;
};
