#pragma once
// Reads content JSON into declared fields (a FieldVisitor over a component's or struct's
// VisitFields). Two passes over the same JSON: Values sets plain values and assets and reports
// every unknown key and wrongly typed value; References then resolves object and template
// references once every object of the file exists. Keys absent from the JSON leave the field as
// it is (constructor default, or the template's value for an instance override).
#include <functional>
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
        std::function<void(const nlohmann::json& value, const std::string& pointer, RefAccess& ref)>
            resolveRef;
        // Loads an asset by reference; nullptr (with an error recorded) on failure.
        std::function<std::shared_ptr<Asset>(std::type_index type, const std::string& reference,
                                             const std::string& pointer)>
            loadAsset;
        std::function<void(const std::string& pointer, const std::string& what)> error;
    };

    // object: the JSON object holding the fields; pointer: its JSON pointer; owner: the component
    // type name, for messages. Keys in ignoredKeys are not fields (e.g. "type").
    FieldReader(Pass pass, const nlohmann::json& object, std::string pointer, std::string owner, Hooks& hooks,
                std::vector<std::string> ignoredKeys = {});
    // After VisitFields (Values pass): reports the keys that matched no declared field.
    void ReportUnknownKeys();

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

    // Checks the shape of a reference value (null, {"ref": path[, "component": type]} or
    // {"template": path}); empty when fine, else what was expected.
    static std::string CheckReferenceShape(const nlohmann::json& value);

private:
    struct Frame {
        const nlohmann::json* json;
        std::string pointer;
        bool element;  // a list element: the field named "" is the JSON value itself
        std::string owner;
        std::vector<std::string> declared;
        std::vector<std::string> ignored;
    };
    // The JSON value for a declared field and its pointer, or nullptr when the key is absent.
    const nlohmann::json* Lookup(const char* name, std::string& pointer);
    void Error(const std::string& pointer, const std::string& what) { hooks.error(pointer, what); }
    template <int N, class V>
    void ReadVector(const char* name, V& value);
    void ReportUnknown(const Frame& frame);

    Pass pass;
    Hooks& hooks;
    std::vector<Frame> frames;
};
