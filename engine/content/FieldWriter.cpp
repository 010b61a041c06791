/*
 * Turns visited fields into JSON, each visit converting one value and handing it to Put. Put
 * appends when the output is an array and otherwise sets a member by name, so the same visits
 * serve list elements and object fields. Lists and structs are built by an inner writer with the
 * same namer and rounding on a local JSON value, which is stored in the outer one when complete.
 */
#include "engine/content/FieldWriter.h"

#include <cmath>

#include "engine/math/MathUtil.h"

using nlohmann::ordered_json;

// Writes straight into the caller's JSON, which must outlive the writer. Existing members of an
// object stay unless a field of the same name replaces them. An array is left as it is because
// VisitList depends on that.
FieldWriter::FieldWriter(ordered_json& target, RefNamer refNamer, int places)
    : out(target), namer(std::move(refNamer)), decimals(places) {
    if (!out.is_object() && !out.is_array())
        out = ordered_json::object();
}

// With 2 decimals, 1.23456 becomes 123.456, rounds to 123 and gives 1.23; -0.001 rounds to -0 and
// is written as 0. A negative count skips the rounding.
double FieldWriter::Number(double value, int decimals) {
    if (decimals >= 0) {
        const double scale = std::pow(10.0, decimals);
        value = std::round(value * scale) / scale;
    }
    return value == 0.0 ? 0.0 : value;  // folds -0 into 0
}

void FieldWriter::Put(const char* name, ordered_json value) {
    if (out.is_array()) {
        out.push_back(std::move(value));  // a list element
    } else {
        out[name] = std::move(value);
    }
}

void FieldWriter::Visit(const char* name, bool& value) {
    Put(name, value);
}
void FieldWriter::Visit(const char* name, int& value) {
    Put(name, value);
}
void FieldWriter::Visit(const char* name, float& value) {
    Put(name, Number(value, decimals));
}
void FieldWriter::Visit(const char* name, std::string& value) {
    Put(name, value);
}
void FieldWriter::Visit(const char* name, glm::vec2& v) {
    Put(name, ordered_json::array({Number(v.x, decimals), Number(v.y, decimals)}));
}
void FieldWriter::Visit(const char* name, glm::vec3& v) {
    Put(name, ordered_json::array({Number(v.x, decimals), Number(v.y, decimals), Number(v.z, decimals)}));
}
void FieldWriter::Visit(const char* name, glm::vec4& v) {
    Put(name, ordered_json::array({Number(v.x, decimals), Number(v.y, decimals), Number(v.z, decimals),
                                   Number(v.w, decimals)}));
}
// Written as Euler degrees through the vec3 overload, so any rounding applies to the angles and
// not to the quaternion.
void FieldWriter::Visit(const char* name, glm::quat& q) {
    glm::vec3 e = Math::QuatToEuler(q);
    Visit(name, e);
}

void FieldWriter::VisitEnum(const char* name, int& value, std::span<const char* const> names) {
    if (value >= 0 && static_cast<size_t>(value) < names.size()) {
        Put(name, names[static_cast<size_t>(value)]);
    } else {
        Put(name, value);  // not a named value; the loader will refuse it, which is what we want
    }
}

// An unset reference and a writer without a namer both give null, so the key is still present.
void FieldWriter::VisitRef(const char* name, RefAccess& ref) {
    Object* target = ref.Get();
    Put(name, target && namer ? namer(target, ref.TargetType()) : ordered_json(nullptr));
}

void FieldWriter::VisitAsset(const char* name, AssetAccess& asset) {
    const auto a = asset.Get();
    Put(name, a ? ordered_json(a->path) : ordered_json(nullptr));
}

void FieldWriter::VisitList(const char* name, ListAccess& list) {
    // Must be an array before the inner writer is made: a null value would be turned into an
    // object, and the elements, all visited without distinct names, would overwrite each other.
    ordered_json items = ordered_json::array();
    FieldWriter inner(items, namer, decimals);
    for (size_t i = 0; i < list.Size(); ++i)
        list.VisitElement(i, inner);
    Put(name, std::move(items));
}

void FieldWriter::VisitStruct(const char* name, StructAccess& fields) {
    ordered_json members = ordered_json::object();
    FieldWriter inner(members, namer, decimals);
    fields.VisitFields(inner);
    Put(name, std::move(members));
}
