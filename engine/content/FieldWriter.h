#pragma once
// Writes declared fields to JSON (a FieldVisitor): the content format the loader reads, used to
// save objects back to files and by the trace writer to show a watched object's components.
// References are written by the caller's namer ({"ref": ...}, {"template": ...} or null).
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"

class FieldWriter final : public FieldVisitor {
public:
    using RefNamer = std::function<nlohmann::ordered_json(Object* target, const std::type_info& fieldType)>;

    // out must be a JSON object (or null, which becomes one). Without a namer, references are
    // written as null. decimals >= 0 rounds floats to that many decimals (traces); -1 keeps them.
    FieldWriter(nlohmann::ordered_json& out, RefNamer namer = nullptr, int decimals = -1);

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

    // A float as written: rounded when decimals >= 0, and never "-0".
    static double Number(double value, int decimals);

private:
    void Put(const char* name, nlohmann::ordered_json value);
    nlohmann::ordered_json& out;
    RefNamer namer;
    int decimals;
};
