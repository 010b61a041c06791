/*
 * Builds a JSON Schema by being led through a live value as a field visitor. A stack of frames
 * holds the object or list element being described, and a visit stores the field's schema in the
 * top frame. VisitStruct and VisitList push a frame, let the value visit its parts with this same
 * writer, then pop the frame and store the result in the one below. ObjectOf turns a frame into an
 * object schema and adds the required and hand-read keys whose owner equals the frame's owner
 * path. Defaults are taken from the visited value, so it has to hold its defaults at that time.
 */
#include "engine/content/SchemaWriter.h"

#include <algorithm>
#include <limits>

#include "engine/content/FieldWriter.h"

using Json = SchemaWriter::Json;

namespace {

Json NumberArray(size_t minItems, size_t maxItems) {
    return Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", minItems}, {"maxItems", maxItems}};
}

}  // namespace

// The root frame pushed here stays for the writer's lifetime, as visits pop only what they pushed.
// That keeps frames.back() and the frames.front() of Result valid.
SchemaWriter::SchemaWriter(std::string owner, Rules r) : rules(std::move(r)) {
    frames.push_back(Frame{std::move(owner)});
}

template <class T>
Json SchemaWriter::DefaultOf(T& value) {
    // The value is written into a scratch object by the content writer, so the default has the
    // form a saved file would have. If the writer leaves out the key, the result is null.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    FieldWriter writer(out);
    writer.Field("value", value);
    return out.contains("value") ? out["value"] : Json();
}

void SchemaWriter::Put(const char* name, Json schema) {
    Frame& f = frames.back();
    // In an element frame the name is ignored and the schema goes to the single elementSchema
    // slot, so a second Put there replaces the first.
    if (f.element)
        f.elementSchema = std::move(schema);
    else
        f.properties[name] = std::move(schema);
}

// Call this only after Put for the same name, since looking up a missing key would add a null
// property. The reference lasts until a frame is pushed or a property is added.
Json& SchemaWriter::Last(const char* name) {
    Frame& f = frames.back();
    return f.element ? f.elementSchema : f.properties[name];
}

// The frame is not const because hand-read keys are added to its properties. Doing that twice
// assigns the same values, so Result can be called again.
Json SchemaWriter::ObjectOf(Frame& f) const {
    Json required = Json::array();
    for (const auto& [owner, key] : rules.required) {
        if (owner == f.owner)
            required.push_back(key);
    }
    // Runs after the fields were visited, so a hand-read key replaces a visited property of the
    // same name. Since unknown keys are refused below, a key the loader reads by hand has to be
    // listed here to be accepted.
    for (const AssetFileForm::HandReadKey& k : rules.handRead) {
        if (k.owner == f.owner)
            f.properties[k.key] = Json(k.schema);
    }
    Json schema = {{"type", "object"}, {"properties", f.properties}, {"additionalProperties", false}};
    if (!required.empty())
        schema["required"] = required;
    return schema;
}

Json SchemaWriter::Result() {
    return ObjectOf(frames.front());
}

Json SchemaWriter::OfFileForm(const AssetFileForm& form) {
    SchemaWriter writer(form.owner, Rules{form.required, form.readByLoader});
    // The visit has to come before Result, which only packs up what the root frame has gathered by
    // then.
    form.visitFields(writer);
    Json schema = writer.Result();
    schema["title"] = form.owner + " file (*" + form.suffix + ")";
    return schema;
}

void SchemaWriter::Visit(const char* name, bool& value) {
    Put(name, {{"type", "boolean"}, {"default", value}});
}

void SchemaWriter::Visit(const char* name, int& value) {
    Put(name, {{"type", "integer"},
               {"minimum", std::numeric_limits<int>::min()},
               {"maximum", std::numeric_limits<int>::max()},
               {"default", value}});
}

void SchemaWriter::Visit(const char* name, float& value) {
    Json schema = {{"type", "number"}};
    // Only a number is accepted as the default. Anything else the content writer produces leaves
    // the schema without one, so the default agrees with the declared type.
    if (Json d = DefaultOf(value); d.is_number())
        schema["default"] = d;
    Put(name, schema);
}

void SchemaWriter::Visit(const char* name, std::string& value) {
    Put(name, {{"type", "string"}, {"default", value}});
}

void SchemaWriter::Visit(const char* name, glm::vec2& value) {
    Json schema = NumberArray(2, 2);
    schema["default"] = DefaultOf(value);
    Put(name, schema);
}

void SchemaWriter::Visit(const char* name, glm::vec3& value) {
    Json schema = NumberArray(3, 3);
    schema["default"] = DefaultOf(value);
    Put(name, schema);
}

void SchemaWriter::Visit(const char* name, glm::vec4& value) {
    Json schema = NumberArray(3, 4);  // a colour; [r, g, b] leaves alpha at 1
    schema["default"] = DefaultOf(value);
    Put(name, schema);
}

void SchemaWriter::Visit(const char* name, glm::quat& value) {
    Json schema = NumberArray(3, 3);  // Euler angles in degrees
    schema["description"] = "rotation: Euler angles in degrees [x, y, z]";
    schema["default"] = DefaultOf(value);
    Put(name, schema);
}

void SchemaWriter::VisitEnum(const char* name, int& value, std::span<const char* const> names) {
    Json schema = {{"enum", Json(std::vector<std::string>(names.begin(), names.end()))}};
    // The value is an index into names. With three names, 0 to 2 give a default, while -1 or 3
    // give none; the sign is tested before the cast because a negative int would turn into a huge
    // size_t.
    if (value >= 0 && static_cast<size_t>(value) < names.size())
        schema["default"] = names[static_cast<size_t>(value)];
    Put(name, schema);
}

void SchemaWriter::VisitRef(const char* name, RefAccess&) {
    // Only the pointer is written here, so the document that takes in this schema has to define
    // the reference schema at that place.
    Put(name, {{"$ref", kReferenceRef}});
}

void SchemaWriter::VisitAsset(const char* name, AssetAccess& asset) {
    const std::string kind = AssetLoaders::KindName(asset.AssetType());
    Json schema = {{"type", Json::array({"string", "null"})}, {"description", "a " + kind + ": its content path or built-in name"}};
    const AssetFileForm* form = AssetLoaders::FileFormOf(asset.AssetType());
    if (form)
        schema["description"] = "a " + kind + ": a *" + form->suffix + " content path or a built-in name";
    const std::shared_ptr<Asset> current = asset.Get();
    // No asset, or an asset with an empty path, gives a null default, which is why the type above
    // admits null beside string.
    schema["default"] = current && !current->path.empty() ? Json(current->path) : Json();
    Put(name, schema);
}

// Gets the element schema from a temporary extra element, so an empty list works too. A list of 2
// is resized to 3, element 2 is visited, and the list is cut back to 2.
void SchemaWriter::VisitList(const char* name, ListAccess& list) {
    const size_t size = list.Size();
    list.Resize(size + 1);  // a default-made element, visited for the element's schema
    // The owner path grows with the nesting and has to match the owners in the rules. A list
    // "items" in "Level" gives "Level.items", and a list directly inside that one gives
    // "Level.items[]". The new Frame is complete before push_back can move the old ones, so
    // reading frames.back() in its arguments is valid.
    frames.push_back(Frame{frames.back().owner + (name[0] ? std::string(".") + name : std::string("[]")), true});
    list.VisitElement(size, *this);
    // The schema is moved out before the pop destroys its frame, and Put comes after the pop so
    // that the array lands in the enclosing frame.
    Json items = std::move(frames.back().elementSchema);
    frames.pop_back();
    list.Resize(size);
    Put(name, {{"type", "array"}, {"items", items}});
}

void SchemaWriter::VisitStruct(const char* name, StructAccess& fields) {
    // A struct with an empty name, such as a list element, keeps the owner path it is in: the
    // fields of an element of "Level.items" have the owner "Level.items".
    frames.push_back(Frame{frames.back().owner + (name[0] ? std::string(".") + name : std::string())});
    fields.VisitFields(*this);
    Json schema = ObjectOf(frames.back());
    frames.pop_back();
    Put(name, schema);
}

// Visit writes the schema with the full int range, then the two limits are overwritten in place.
// They are compared as doubles before the cast, so an upper limit of 1e12 becomes 2147483647.
void SchemaWriter::VisitInRange(const char* name, int& value, FieldRange range) {
    Visit(name, value);
    Json& schema = Last(name);
    schema["minimum"] = static_cast<int>(std::max<double>(range.least, std::numeric_limits<int>::min()));
    schema["maximum"] = static_cast<int>(std::min<double>(range.most, std::numeric_limits<int>::max()));
}

void SchemaWriter::VisitInRange(const char* name, float& value, FieldRange range) {
    Visit(name, value);
    Json& schema = Last(name);
    schema["minimum"] = range.least;
    // An upper limit equal to the largest double means there is none, so "maximum" is left out.
    if (range.most < std::numeric_limits<double>::max())
        schema["maximum"] = range.most;
}
