#include "engine/content/ContentSchema.h"

#include "engine/content/AssetLoaders.h"
#include "engine/content/SceneList.h"
#include "engine/content/SchemaWriter.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

using Json = nlohmann::ordered_json;

namespace {

Json DefRef(const std::string& def) {
    return {{"$ref", "#/$defs/" + def}};
}

Json Closed(Json properties, Json required = Json::array()) {
    Json schema = {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    if (!required.empty())
        schema["required"] = std::move(required);
    return schema;
}

Json ArrayOf(Json items) {
    return {{"type", "array"}, {"items", std::move(items)}};
}

Json Reference() {
    const Json path = {{"type", "string"}, {"minLength", 1}};
    return {{"description", "null, an object in this file by path, one of its components, or a template's root"},
            {"anyOf", Json::array({{{"type", "null"}},
                                   Closed({{"ref", path}, {"component", {{"type", "string"}}}}, {"ref"}),
                                   Closed({{"template", {{"type", "string"}}}}, {"template"})})}};
}

Json TransformSchema() {
    const Json vec3 = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
    Json rotation = vec3;
    rotation["description"] = "Euler angles in degrees, applied Z, X, Y";
    return Closed({{"position", vec3}, {"rotation", rotation}, {"scale", vec3}});
}

// name, layer, active and transform: on an object, an instance and an override alike.
Json Header() {
    return {{"name", {{"type", "string"}}},
            {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}, {"default", 0}}},
            {"active", {{"type", "boolean"}, {"default", true}}},
            {"transform", DefRef("transform")}};
}

}  // namespace

Json ContentSchema::Build() {
    Json defs = Json::object();
    Json typeNames = Json::array();
    Json byType = Json::array();
    Json overrideComponents = Json::object();
    for (const ComponentType* type : ComponentRegistry::Global().All()) {
        if (!type->create || type->name == "Transform")
            continue;
        std::unique_ptr<Component> component = type->create();
        SchemaWriter writer(type->name);
        component->VisitFields(writer);
        Json fields = writer.Result();
        fields["title"] = type->name;
        Json entry = fields;
        entry["properties"]["type"] = {{"const", type->name}};
        entry["required"] = Json::array({"type"});
        defs["fields." + type->name] = fields;
        defs["component." + type->name] = entry;
        typeNames.push_back(type->name);
        byType.push_back({{"if", {{"properties", {{"type", {{"const", type->name}}}}}}},
                          {"then", DefRef("component." + type->name)}});
        overrideComponents["^" + type->name + "(#[0-9]+)?$"] = DefRef("fields." + type->name);
    }
    defs["component"] = {{"type", "object"},
                         {"required", Json::array({"type"})},
                         {"properties", {{"type", {{"enum", typeNames}}}}},
                         {"allOf", byType}};

    Json objectProps = Header();
    objectProps["name"]["default"] = "GameObject";
    objectProps["components"] = ArrayOf(DefRef("component"));
    objectProps["children"] = ArrayOf(DefRef("entry"));
    defs["object"] = Closed(objectProps);

    Json overrideProps = Header();
    overrideProps["path"] = {{"type", "string"}, {"description", "child names from the instance's root; \"\" for the root"}};
    overrideProps["components"] = {{"type", "object"}, {"patternProperties", overrideComponents},
                                   {"additionalProperties", false}};
    defs["override"] = Closed(overrideProps);

    Json instanceProps = Header();
    instanceProps["instance"] = {{"type", "string"}, {"description", "the template's content path"}};
    instanceProps["overrides"] = ArrayOf(DefRef("override"));
    instanceProps["children"] = ArrayOf(DefRef("entry"));
    defs["instance"] = Closed(instanceProps, {"instance"});

    defs["entry"] = {{"anyOf", Json::array({DefRef("object"), DefRef("instance")})}};
    defs["transform"] = TransformSchema();
    defs["reference"] = Reference();
    defs["scene"] = Closed({{"objects", ArrayOf(DefRef("entry"))}}, {"objects"});
    defs["scene"]["title"] = "scene file";
    defs["template"] = Closed({{"root", DefRef("entry")}}, {"root"});
    defs["template"]["title"] = "template file";

    SceneList list;
    SchemaWriter sceneList("SceneList", {SceneList::Required(), {}});
    list.VisitFields(sceneList);
    defs["sceneList"] = sceneList.Result();
    defs["sceneList"]["title"] = "scene list file";

    Json files = Json::array({DefRef("scene"), DefRef("template"), DefRef("sceneList")});
    for (const auto& [kind, form] : AssetLoaders::FileForms()) {
        defs["asset." + form->owner] = SchemaWriter::OfFileForm(*form);
        files.push_back(DefRef("asset." + form->owner));
    }
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Boomblade content file"},
            {"description", "A scene, template, scene list or asset file under content/"},
            {"anyOf", files},
            {"$defs", defs}};
}
