/*
 * Builds one JSON Schema by running a SchemaWriter over default-made components, an ObjectForm and
 * a SceneList, so the fields come from the same VisitFields calls the types already have. Build
 * first collects a pair of definitions per component type, then the objects, instances and
 * overrides that use them, then the file kinds. Definitions refer to each other by name through
 * DefRef, which allows recursion: an entry may be an object whose children are entries. The
 * top-level anyOf accepts a document that fits at least one file kind.
 */
#include "engine/content/ContentSchema.h"

#include "engine/content/AssetLoaders.h"
#include "engine/content/ObjectForm.h"
#include "engine/content/SceneList.h"
#include "engine/content/SchemaWriter.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

using Json = nlohmann::ordered_json;

namespace {

// Only builds the text "#/$defs/<def>", so the definition may be added later; a misspelt name is
// not noticed here.
Json DefRef(const std::string& def) {
    return {{"$ref", "#/$defs/" + def}};
}

// Refuses keys that are not listed, which lets an editor flag a misspelt one. "required" is left
// out when there is nothing to require.
Json Closed(Json properties, Json required = Json::array()) {
    Json schema = {{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    if (!required.empty())
        schema["required"] = std::move(required);
    return schema;
}

Json ArrayOf(Json items) {
    return {{"type", "array"}, {"items", std::move(items)}};
}

// The three shapes are those TreeWriter::Name writes: null, {"ref": path} with an optional
// "component", and {"template": file}. Keep the two in step.
Json Reference() {
    const Json path = {{"type", "string"}, {"minLength", 1}};
    return {{"description", "null, an object in this file by path, one of its components, or a template's root"},
            {"anyOf", Json::array({{{"type", "null"}},
                                   Closed({{"ref", path}, {"component", {{"type", "string"}}}}, {"ref"}),
                                   Closed({{"template", {{"type", "string"}}}}, {"template"})})}};
}

// An object, an instance or an override: the shared header (ObjectForm) and the keys of its own.
Json HeaderAnd(const std::string& owner, std::vector<AssetFileForm::HandReadKey> ownKeys, bool ownDefaults) {
    ObjectForm form;
    SchemaWriter writer(owner, {{}, std::move(ownKeys)});
    form.VisitFields(writer);
    Json schema = writer.Result();
    Json& p = schema["properties"];
    // Indexing a json value with [] adds a missing key instead of failing, so these names must
    // stay the ones ObjectForm visits; otherwise the limits land on a property nothing reads.
    p["layer"]["minimum"] = 0;
    p["layer"]["maximum"] = ObjectForm::kLayers - 1;
    p["transform"]["properties"]["rotation"]["description"] = "Euler angles in degrees, applied Z, X, Y";
    if (!ownDefaults) {  // an instance and an override start from the template's values
        for (const char* key : {"name", "layer", "active"})
            p[key].erase("default");
        for (auto& [key, value] : p["transform"]["properties"].items())
            value.erase("default");
    }
    return schema;
}

}  // namespace

Json ContentSchema::Build() {
    Json defs = Json::object();
    Json typeNames = Json::array();
    Json byType = Json::array();
    Json overrideComponents = Json::object();
    for (const ComponentType* type : ComponentRegistry::Global().All()) {
        // A type without a create function gives no instance to visit. Transform is no entry in
        // "components": its values stand in the object's own "transform" key.
        if (!type->create || type->name == "Transform")
            continue;
        std::unique_ptr<Component> component = type->create();
        SchemaWriter writer(type->name);
        component->VisitFields(writer);
        Json fields = writer.Result();
        fields["title"] = type->name;
        // Copied before "type" is added: a component entry names its type inside, while in an
        // override the key already names it, so "fields." definitions have no "type".
        Json entry = fields;
        entry["properties"]["type"] = {{"const", type->name}};
        entry["required"] = Json::array({"type"});
        defs["fields." + type->name] = fields;
        defs["component." + type->name] = entry;
        typeNames.push_back(type->name);
        // Each branch applies its type's fields only when "type" matches. An "if" on properties
        // also holds when "type" is absent, which is why the "component" definition requires it.
        byType.push_back({{"if", {{"properties", {{"type", {{"const", type->name}}}}}}},
                          {"then", DefRef("component." + type->name)}});
        // For a type T this matches "T" and "T#2", but not "T2" or "T#". The anchors matter, since
        // schema patterns otherwise match anywhere in a key.
        overrideComponents["^" + type->name + "(#[0-9]+)?$"] = DefRef("fields." + type->name);
    }
    // The enum is what rejects an unknown type: none of the "if" branches would match it, so
    // "allOf" alone would let it pass.
    defs["component"] = {{"type", "object"},
                         {"required", Json::array({"type"})},
                         {"properties", {{"type", {{"enum", typeNames}}}}},
                         {"allOf", byType}};

    const nlohmann::json entries = {{"type", "array"}, {"items", {{"$ref", "#/$defs/entry"}}}};
    defs["object"] = HeaderAnd("GameObject",
                               {{"GameObject", "components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
                                {"GameObject", "children", entries}},
                               true);
    defs["override"] = HeaderAnd(
        "an override",
        {{"an override", "path",
          {{"type", "string"}, {"description", "child names from the instance's root; \"\" for the root"}}},
         {"an override", "components", {{"type", "object"}, {"additionalProperties", false}}}},
        false);
    // Added after HeaderAnd has placed "components" among the properties. Together with its
    // additionalProperties false, only keys matching one of the component patterns are accepted.
    defs["override"]["properties"]["components"]["patternProperties"] = overrideComponents;
    defs["instance"] = HeaderAnd("a template instance",
                                 {{"a template instance", "instance",
                                   {{"type", "string"}, {"description", "the template's content path"}}},
                                  {"a template instance", "overrides",
                                   {{"type", "array"}, {"items", {{"$ref", "#/$defs/override"}}}}},
                                  {"a template instance", "children", entries}},
                                 false);
    // Without this, an entry that has no "instance" key could fit this form as well as "object".
    defs["instance"]["required"] = Json::array({"instance"});
    defs["entry"] = {{"anyOf", Json::array({DefRef("object"), DefRef("instance")})}};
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
    // Definitions are named by the form's owner, not its kind, so two forms with the same owner
    // would overwrite each other.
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
