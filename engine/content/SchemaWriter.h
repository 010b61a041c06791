#pragma once
// Writes the JSON Schema of declared fields (a FieldVisitor over a default-made value): each field's
// type, range and default (as the content writer would write it), lists and groups of fields
// nested, and unknown keys refused as the field reader refuses them. Required keys and keys read by
// hand come from the same lists the reader is given (AssetFileForm).
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoaders.h"
#include "engine/core/Fields.h"

class SchemaWriter final : public FieldVisitor {
public:
    using Json = nlohmann::ordered_json;
    struct Rules {
        std::vector<std::pair<std::string, std::string>> required;  // (owner, key)
        std::vector<AssetFileForm::HandReadKey> handRead;
    };

    // owner: the type name of the visited value, as the reader names owners.
    explicit SchemaWriter(std::string owner, Rules rules = {});
    // The schema of everything visited so far: {"type": "object", "properties": ..., ...}.
    Json Result();
    // The schema of an asset kind's file.
    static Json OfFileForm(const AssetFileForm& form);

    // Where an object reference's schema lives in the document ("#/$defs/reference").
    static constexpr const char* kReferenceRef = "#/$defs/reference";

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
        explicit Frame(std::string o, bool e = false) : owner(std::move(o)), element(e) {}
        std::string owner;
        bool element;  // a list element: the field named "" is the element itself
        Json properties = Json::object();
        Json elementSchema;
    };
    // Records the schema of a field (or of the element being visited).
    void Put(const char* name, Json schema);
    // The default of a plain field, written by the content writer.
    template <class T>
    static Json DefaultOf(T& value);
    Json ObjectOf(Frame& frame) const;
    // The schema last recorded for a field (or for the element being visited).
    Json& Last(const char* name);

    Rules rules;
    std::vector<Frame> frames;
};
