#pragma once
// Reads a render asset file (material, particle preset) into the fields an asset declares with
// VisitFields. Every problem is recorded on the load context at the field that named the asset, as
// "<asset file>: <JSON pointer in it>: <what>": unknown keys, values of the wrong type, unknown enum
// names, asset references that do not load.
// Internal to engine/render's loaders.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoaders.h"
#include "engine/core/Fields.h"

class AssetFileReader final : public FieldVisitor {
public:
    // file: the asset file; pointer: where `json` stands in it ("" for the whole file);
    // fieldPointer: the field of the including file that named the asset.
    AssetFileReader(const nlohmann::json& json, std::string file, std::string pointer,
                    std::string fieldPointer, AssetLoadContext& context);
    // Visits the fields; afterwards reports the keys that no field took.
    template <class T>
    void Read(T& target) {
        target.VisitFields(*this);
        ReportUnknownKeys();
    }
    bool Failed() const { return failed; }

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

private:
    // The value for a field, or nullptr when the key is absent (the field keeps its default).
    const nlohmann::json* Take(const char* name);
    std::string PointerOf(const char* name) const;
    void Fail(const char* name, const std::string& what);
    template <int N>
    bool ReadFloats(const char* name, float* out);
    void ReportUnknownKeys();
    void Report(const std::string& at, const std::string& what);
    AssetFileReader Nested(const nlohmann::json& j, std::string at) const {
        return AssetFileReader(j, file, std::move(at), fieldPointer, context);
    }

    const nlohmann::json& json;
    std::string file;
    std::string pointer;
    std::string fieldPointer;
    AssetLoadContext& context;
    std::vector<std::string> taken;
    bool failed = false;
};
