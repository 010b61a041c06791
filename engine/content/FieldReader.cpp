/*
 * Reads JSON into declared fields by walking a stack of frames, one for each object or list
 * element being visited. A plain field asks Lookup for its value in the innermost frame, checks
 * type and range, then assigns it or reports an error at the JSON pointer built by At, so a
 * refused value leaves the field as it was. VisitList and VisitStruct push a frame, let the nested
 * fields visit this same reader, and pop it again. The Values pass also collects the names asked
 * for, which ReportUnknown holds against the keys present; the References pass walks the same
 * frames but acts only on references.
 */
#include "engine/content/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "engine/content/AssetLoaders.h"
#include "engine/content/ContentError.h"
#include "engine/math/MathUtil.h"

using nlohmann::json;

namespace {

// Integers pass without conversion, since only a JSON float can hold infinity or NaN.
bool IsFiniteNumber(const json& v) {
    if (!v.is_number())
        return false;
    return !v.is_number_float() || std::isfinite(v.get<double>());
}

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty())
            out += ", ";
        out += n;
    }
    return out.empty() ? "none" : out;
}

}  // namespace

// The reader keeps a reference to the hooks and a pointer to the JSON object, so both must outlive
// it. The bottom frame stands for the whole object and stays on the stack for the reader's
// lifetime.
FieldReader::FieldReader(Pass p, const json& object, std::string pointer, std::string owner, Hooks& h,
                         std::vector<std::string> ignoredKeys)
    : pass(p), hooks(h) {
    // Must run before owner is moved into the frame below.
    std::vector<std::string> byCaller = ReadByCaller(owner);
    ignoredKeys.insert(ignoredKeys.end(), byCaller.begin(), byCaller.end());
    frames.reserve(4);  // objects nest a few levels; no reallocation on the way down
    frames.push_back(Frame{&object, std::move(pointer), false, std::move(owner), {}, std::move(ignoredKeys)});
    frames.back().declared.reserve(8);
}

// Matches the full owner path exactly: a pair for "AnimationClip.curves" applies to the elements
// of that list, not to the clip itself.
std::vector<std::string> FieldReader::ReadByCaller(const std::string& owner) const {
    std::vector<std::string> keys;
    for (const auto& [o, key] : hooks.readByCaller) {
        if (o == owner)
            keys.push_back(key);
    }
    return keys;
}

// In an element frame the name is disregarded and the element's own JSON is returned. Otherwise
// the name is recorded before the search, so a declared field counts as known even when its key is
// absent. A frame that is not an object yields nullptr for each field, which leaves them all
// untouched.
const json* FieldReader::Lookup(const char* name) {
    Frame& f = frames.back();
    if (f.element)
        return f.json;
    if (pass == Pass::Values)
        f.declared.push_back(name);
    if (!f.json->is_object())
        return nullptr;
    const auto it = f.json->find(name);
    if (it == f.json->end())
        return nullptr;
    return &*it;
}

std::string FieldReader::At(const char* name) const {
    const Frame& f = frames.back();
    return f.element ? f.pointer : f.pointer + "/" + JsonPointerToken(name);
}

// Relies on the declared names gathered by Lookup, so the frame's fields must have been visited
// first; otherwise their keys would be reported as unknown. Missing required keys are reported at
// the object, unknown keys at their own pointer.
void FieldReader::ReportUnknown(const Frame& f) {
    if (f.element || !f.json->is_object())
        return;
    for (const auto& [owner, key] : hooks.required) {
        if (owner == f.owner && !f.json->contains(key))
            Error(f.pointer, Missing(key));
    }
    for (const auto& item : f.json->items()) {
        const std::string& key = item.key();  // a named variable: lambdas cannot capture a binding before C++20's P1091 (clang 14)
        if (std::any_of(f.declared.begin(), f.declared.end(), [&](const char* d) { return key == d; }))
            continue;
        if (std::find(f.ignored.begin(), f.ignored.end(), key) != f.ignored.end())
            continue;
        // The message offers both declared and ignored names, because a key read by the caller is
        // just as valid to write.
        std::vector<std::string> known(f.declared.begin(), f.declared.end());
        known.insert(known.end(), f.ignored.begin(), f.ignored.end());
        Error(f.pointer + "/" + JsonPointerToken(key), UnknownKey(f.owner, known));
    }
}

// Needed at the top level because Lookup and ReportUnknown both pass over a non-object silently:
// without this check, an array in place of the object would read as if all its keys were absent.
bool FieldReader::CheckObject() {
    if (frames.back().json->is_object())
        return true;
    Error(frames.back().pointer, "expected an object of " + frames.back().owner + " fields");
    return false;
}

std::string FieldReader::UnknownKey(const std::string& owner, const std::vector<std::string>& known) {
    return "unknown key of " + owner + " (known: " + Join(known) + ")";
}

std::string FieldReader::Missing(const std::string& key) {
    return "missing \"" + key + "\"";
}

// Covers one level of an object that is read without a visitor. A value that is not an object is
// passed over without an error, so the caller has to check for that itself.
void FieldReader::CheckKeys(const json& object, const std::string& pointer, const std::string& owner,
                            std::initializer_list<const char*> known, Hooks& hooks) {
    if (!object.is_object())
        return;
    std::vector<std::string> names(known.begin(), known.end());
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::find(names.begin(), names.end(), key) == names.end())
            hooks.error(pointer + "/" + JsonPointerToken(key), UnknownKey(owner, names));
    }
}

// Reports on the bottom frame only; nested objects were already reported by VisitStruct before
// their frames were popped. The References pass records no declared names, so reporting there
// would call each key unknown.
void FieldReader::ReportUnknownKeys() {
    if (pass == Pass::Values)
        ReportUnknown(frames.front());
}

void FieldReader::Visit(const char* name, bool& value) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    if (!v->is_boolean())
        return Error(At(name), "expected true or false");
    value = v->get<bool>();
}

// A number written as 3.0 is a JSON float and is refused, even though its value is whole.
void FieldReader::Visit(const char* name, int& value) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    if (v->is_number_integer()) {
        // Signed and unsigned JSON integers both arrive here; check the range in 64 bits.
        const bool fits = v->is_number_unsigned()
                              ? v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                              : (v->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                 v->get<int64_t>() <= std::numeric_limits<int>::max());
        // 2147483647 still fits and 2147483648 does not. The 64-bit read below cannot overflow
        // once this check has passed.
        if (!fits)
            return Error(At(name), "expected an integer in the 32-bit range");
        value = static_cast<int>(v->get<int64_t>());
        return;
    }
    Error(At(name), "expected an integer");
}

void FieldReader::Visit(const char* name, float& value) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    if (!IsFiniteNumber(*v))
        return Error(At(name), "expected a number");
    const double d = v->get<double>();
    // A value such as 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it
    // has to be refused before the cast.
    if (std::abs(d) > std::numeric_limits<float>::max())
        return Error(At(name), "expected a number in float range");
    value = static_cast<float>(d);
}

namespace {
// A number as a designer would write it: 0, -0.1, 10000 (every digit of an int, a float's seven).
template <class T>
std::string Shown(double x) {
    char text[32];
    // Ten digits hold the longest int, 2147483647. Seven digits hide the noise of widening a
    // float, so 0.1f shows as 0.1 and not as 0.1000000015.
    std::snprintf(text, sizeof text, std::is_same_v<T, int> ? "%.10g" : "%.7g", x);
    return text;
}
}  // namespace

// Reads into a copy through the plain Visit, so the field changes only if the result is within
// both inclusive limits. With a range of 0 to 31, 31 is stored, while 40 reports "expected an
// integer from 0 to 31, not 40". The range test also runs on the value already held when the key
// is absent.
template <class T>
void FieldReader::ReadInRange(const char* name, T& value, FieldRange range) {
    T read = value;  // stays as it is when the key is absent or its value is refused
    Visit(name, read);
    if (read >= range.least && read <= range.most) {
        value = read;
        return;
    }
    const char* kind = std::is_same_v<T, int> ? "an integer" : "a number";
    // An upper limit equal to the largest double means there is no limit, so the message names
    // only the lower one.
    const std::string wanted = range.most < std::numeric_limits<double>::max()
                                   ? std::string(kind) + " from " + Shown<T>(range.least) + " to " + Shown<T>(range.most)
                                   : std::string(kind) + " of at least " + Shown<T>(range.least);
    Error(At(name), "expected " + wanted + ", not " + Shown<T>(static_cast<double>(read)));
}

void FieldReader::VisitInRange(const char* name, int& value, FieldRange range) {
    ReadInRange(name, value, range);
}

void FieldReader::VisitInRange(const char* name, float& value, FieldRange range) {
    ReadInRange(name, value, range);
}

void FieldReader::Visit(const char* name, std::string& value) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    if (!v->is_string())
        return Error(At(name), "expected a string");
    value = v->get<std::string>();
}

// Demands exactly N finite numbers and assigns the vector as a whole, so a bad component cannot
// leave it half updated.
template <int N, class V>
void FieldReader::ReadVector(const char* name, V& value) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    // Indexed by N; the two empty entries put "[x, y]" at index 2.
    static const char* const kShapes[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    if (!v->is_array() || v->size() != N ||
        !std::all_of(v->begin(), v->end(), [](const json& e) { return IsFiniteNumber(e); }))
        return Error(At(name), std::string("expected an array of ") + std::to_string(N) + " numbers " + kShapes[N]);
    V out;
    for (int i = 0; i < N; ++i)
        out[i] = static_cast<float>((*v)[static_cast<size_t>(i)].get<double>());
    value = out;
}

void FieldReader::Visit(const char* name, glm::vec2& value) {
    ReadVector<2>(name, value);
}
void FieldReader::Visit(const char* name, glm::vec3& value) {
    ReadVector<3>(name, value);
}
void FieldReader::Visit(const char* name, glm::vec4& value) {
    // Every 4-vector is a colour: [r, g, b] leaves alpha at 1.
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    const bool fits = v->is_array() && (v->size() == 3 || v->size() == 4) &&
                      std::all_of(v->begin(), v->end(), [](const json& e) { return IsFiniteNumber(e); });
    if (!fits)
        return Error(At(name), "expected an array of 4 numbers [r, g, b, a] (or 3, with a = 1)");
    glm::vec4 out(1.0f);
    for (size_t i = 0; i < v->size(); ++i)
        out[static_cast<int>(i)] = static_cast<float>((*v)[i].get<double>());
    value = out;
}

// Content holds three Euler angles in degrees rather than four quaternion components; FieldWriter
// converts back with Math::QuatToEuler.
void FieldReader::Visit(const char* name, glm::quat& value) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    if (!v->is_array() || v->size() != 3 ||
        !std::all_of(v->begin(), v->end(), [](const json& e) { return IsFiniteNumber(e); }))
        return Error(At(name), "expected Euler angles in degrees [x, y, z]");
    value = Math::EulerToQuat(glm::vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()));
}

// The field holds the position of the name in the list: with names {"A", "B"}, "B" stores 1. The
// match is exact, including case, and a number is refused even if it would be a valid index.
// Whatever does not match falls through to the error with the value unchanged.
void FieldReader::VisitEnum(const char* name, int& value, std::span<const char* const> names) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    if (v->is_string()) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (v->get<std::string>() == names[i]) {
                value = static_cast<int>(i);
                return;
            }
        }
    }
    std::vector<std::string> all(names.begin(), names.end());
    Error(At(name), "expected one of: " + Join(all));
}

// Looks at the form only, not at whether the target exists. "ref" may be joined only by a string
// "component", so an object with both "ref" and "template" is refused, and "template" must stand
// alone.
std::string FieldReader::CheckReferenceShape(const json& v) {
    static const std::string kExpected =
        "expected null, {\"ref\": \"Object/Path\"}, {\"ref\": \"Object/Path\", \"component\": \"Type\"} or "
        "{\"template\": \"file.prefab.json\"}";
    if (v.is_null())
        return {};
    if (!v.is_object())
        return kExpected;
    if (v.contains("ref")) {
        if (!v["ref"].is_string() || v["ref"].get<std::string>().empty())
            return kExpected;
        for (const auto& [key, value] : v.items()) {
            if (key == "ref")
                continue;
            if (key == "component" && value.is_string())
                continue;
            return kExpected;
        }
        return {};
    }
    if (v.contains("template")) {
        if (v.size() != 1 || !v["template"].is_string())
            return kExpected;
        return {};
    }
    return kExpected;
}

// Both passes work here: Values checks the form and reports mistakes, References does the
// resolving.
void FieldReader::VisitRef(const char* name, RefAccess& ref) {
    const json* v = Lookup(name);
    if (!v)
        return;
    if (pass == Pass::Values) {
        if (!hooks.resolveRef) {
            if (!v->is_null())
                Error(At(name), "expected null: objects can be referenced only from scenes and templates");
            return;
        }
        const std::string what = CheckReferenceShape(*v);
        if (!what.empty())
            Error(At(name), what);
        return;
    }
    if (!hooks.resolveRef)
        return;
    // A malformed reference is skipped without a message, since the Values pass has already
    // reported it.
    if (CheckReferenceShape(*v).empty())
        hooks.resolveRef(*v, At(name), ref);
}

void FieldReader::VisitAsset(const char* name, AssetAccess& asset) {
    const json* v = Lookup(name);
    if (!v || pass != Pass::Values)
        return;
    const std::string kind = AssetLoaders::KindName(asset.AssetType());
    // An explicit null clears the asset, whereas an absent key keeps the one the field has.
    if (v->is_null()) {
        asset.Set(nullptr);
        return;
    }
    if (!v->is_string() || v->get<std::string>().empty())
        return Error(At(name), "expected the reference of a " + kind + " (a string) or null");
    if (!hooks.loadAsset)
        return Error(At(name), "no " + kind + " can be loaded here");
    std::shared_ptr<Asset> loaded = hooks.loadAsset(asset.AssetType(), v->get<std::string>(), At(name));
    if (!loaded)
        return;  // the loader said why
    // Set returns false when it does not accept the loaded asset, which is reported as a reference
    // to the wrong kind.
    if (!asset.Set(std::move(loaded)))
        Error(At(name), "expected a " + kind + ", the reference names another kind of asset");
}

// Goes through the elements in both passes, because references may be nested inside them. The
// pointer is built before a frame is pushed, as At works on the innermost frame.
void FieldReader::VisitList(const char* name, ListAccess& list) {
    const json* v = Lookup(name);
    if (!v)
        return;
    const std::string at = At(name);
    if (!v->is_array()) {
        if (pass == Pass::Values)
            Error(at, "expected a list (JSON array)");
        return;
    }
    if (pass == Pass::Values) {
        // The list takes the length of the JSON array, so an empty array asks for an empty list.
        // Only this pass resizes; the References pass visits the same elements again by index.
        list.Resize(v->size());
    } else if (list.Size() != v->size()) {
        return;  // the values pass failed on this list already
    }
    // The list "curves" of "AnimationClip" gives its elements the owner "AnimationClip.curves". A
    // list directly inside another has an empty name and adds "[]" instead.
    const std::string owner = frames.back().owner + (name[0] ? std::string(".") + name : std::string("[]"));
    for (size_t i = 0; i < v->size(); ++i) {
        // Growing the stack may move the frames, but v points into the JSON document and at and
        // owner are local copies, so they stay valid.
        frames.push_back(Frame{&(*v)[i], at + "/" + std::to_string(i), true, owner, {}, {}});
        list.VisitElement(i, *this);
        frames.pop_back();
    }
}

// For a struct that is a list element the name is empty, so pointer and owner stay those of the
// element. The new frame is not an element frame, which makes the fields inside look up their keys
// again.
void FieldReader::VisitStruct(const char* name, StructAccess& fields) {
    const json* v = Lookup(name);
    if (!v)
        return;
    const std::string at = At(name);
    if (!v->is_object()) {
        if (pass == Pass::Values)
            Error(at, "expected an object of fields");
        return;
    }
    const std::string owner = frames.back().owner + (name[0] ? std::string(".") + name : std::string());
    frames.push_back(Frame{v, at, false, owner, {}, ReadByCaller(owner)});
    fields.VisitFields(*this);
    // Has to happen before the pop, because the names declared by this object live in its frame.
    if (pass == Pass::Values)
        ReportUnknown(frames.back());
    frames.pop_back();
}
