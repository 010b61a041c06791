/*
 * Turns parsed JSON into field values through overloads that share one pattern: look the key up
 * with Take, check the JSON type, and only then write the target, so an absent or wrongly typed
 * value leaves the field as it was. Take also remembers the names it found, which lets
 * ReportUnknownKeys, run after the fields were visited, pick out the leftovers. Lists and structs
 * go to a nested reader with a longer pointer, whose failure is folded back into the outer one.
 * Reading goes on after an error, so one pass can report several.
 */
#include "engine/render/AssetFileReader.h"

#include "engine/content/ContentError.h"

#include <algorithm>
#include <cmath>

// The JSON value and the context are held by reference, so both must outlive the reader and its
// nested readers.
AssetFileReader::AssetFileReader(const nlohmann::json& j, std::string f, std::string p, std::string fp,
                                 AssetLoadContext& c)
    : json(j), file(std::move(f)), pointer(std::move(p)), fieldPointer(std::move(fp)), context(c) {}

void AssetFileReader::Report(const std::string& at, const std::string& what) {
    failed = true;
    context.Error(fieldPointer, file + ": " + (at.empty() ? std::string("(top level)") : at) + ": " + what);
}

// An empty name means the value the reader stands on and adds no segment; "size" under "/layers/2"
// gives "/layers/2/size".
std::string AssetFileReader::PointerOf(const char* name) const {
    return *name ? pointer + "/" + JsonPointerToken(name) : pointer;
}

void AssetFileReader::Fail(const char* name, const std::string& what) {
    Report(PointerOf(name), what);
}

const nlohmann::json* AssetFileReader::Take(const char* name) {
    if (!*name)
        return &json;  // a list element: the reader stands on the element itself
    // A value that is not an object simply has no fields here; ReportUnknownKeys complains about
    // it once instead of each field doing so.
    if (!json.is_object())
        return nullptr;
    const auto it = json.find(name);
    if (it == json.end())
        return nullptr;
    // Noted before the caller checks the type, so a field with a bad value is not reported as
    // unknown as well.
    taken.emplace_back(name);
    return &*it;
}

void AssetFileReader::ReportUnknownKeys() {
    if (!json.is_object()) {
        Report(pointer, "expected an object");
        return;
    }
    for (const auto& [key, value] : json.items()) {
        if (std::find(taken.begin(), taken.end(), key) == taken.end()) {
            Report(pointer + "/" + JsonPointerToken(key), "unknown field \"" + key + "\"");
        }
    }
}

void AssetFileReader::Visit(const char* name, bool& value) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    if (!j->is_boolean())
        return Fail(name, "expected true or false");
    value = j->get<bool>();
}

void AssetFileReader::Visit(const char* name, int& value) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    // A number written with a fraction or exponent, even 1.0, is parsed as floating point and
    // refused here.
    if (!j->is_number_integer())
        return Fail(name, "expected a whole number");
    const auto v = j->get<int64_t>();
    // 3000000000 fits the 64-bit read but not an int, so it is refused rather than narrowed.
    if (v < INT32_MIN || v > INT32_MAX)
        return Fail(name, "expected a whole number in the 32-bit range");
    value = static_cast<int>(v);
}

void AssetFileReader::Visit(const char* name, float& value) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    if (!j->is_number())
        return Fail(name, "expected a number");
    const double v = j->get<double>();
    // Checked after narrowing: 1e39 is a finite double but lies beyond the float range.
    if (!std::isfinite(static_cast<float>(v)))
        return Fail(name, "expected a finite number");
    value = static_cast<float>(v);
}

void AssetFileReader::Visit(const char* name, std::string& value) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    if (!j->is_string())
        return Fail(name, "expected a string");
    value = j->get<std::string>();
}

// The vector overloads pass the address of x, relying on glm keeping the components side by side.
template <int N>
bool AssetFileReader::ReadFloats(const char* name, float* out) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return false;
    if (!j->is_array() || j->size() != N) {
        Fail(name, "expected an array of " + std::to_string(N) + " numbers");
        return false;
    }
    // Numbers are gathered here first, so a bad last element cannot leave the target half written.
    float tmp[N];
    for (int i = 0; i < N; ++i) {
        const auto& e = (*j)[static_cast<size_t>(i)];
        if (!e.is_number() || !std::isfinite(e.get<float>())) {
            Fail(name, "expected an array of " + std::to_string(N) + " numbers");
            return false;
        }
        tmp[i] = e.get<float>();
    }
    std::copy(tmp, tmp + N, out);
    return true;
}

void AssetFileReader::Visit(const char* name, glm::vec2& value) {
    ReadFloats<2>(name, &value.x);
}
void AssetFileReader::Visit(const char* name, glm::vec3& value) {
    ReadFloats<3>(name, &value.x);
}
void AssetFileReader::Visit(const char* name, glm::vec4& value) {
    // Colours may leave out alpha.
    const nlohmann::json* j = json.is_object() && *name ? &json : nullptr;
    // Three numbers set the colour with alpha 1. An absent key or another length goes on to the
    // four-number read, which keeps the value or reports the problem.
    if (j) {
        const auto it = j->find(name);
        if (it != j->end() && it->is_array() && it->size() == 3) {
            glm::vec3 rgb(value);
            if (ReadFloats<3>(name, &rgb.x))
                value = glm::vec4(rgb, 1.0f);
            return;
        }
    }
    ReadFloats<4>(name, &value.x);
}
void AssetFileReader::Visit(const char* name, glm::quat& value) {
    float xyzw[4];
    // The file's order is x, y, z, w, while the glm constructor takes w first: [0, 0, 0, 1] is no
    // rotation.
    if (ReadFloats<4>(name, xyzw))
        value = glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
}

void AssetFileReader::VisitEnum(const char* name, int& value, std::span<const char* const> names) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    std::string choices;
    for (size_t i = 0; i < names.size(); ++i)
        choices += (i ? ", " : "") + std::string("\"") + names[i] + "\"";
    if (!j->is_string())
        return Fail(name, "expected one of " + choices);
    const std::string s = j->get<std::string>();
    for (size_t i = 0; i < names.size(); ++i) {
        if (s == names[i]) {
            // The field receives the position in names, so the order of that list decides what a
            // name means.
            value = static_cast<int>(i);
            return;
        }
    }
    Fail(name, "unknown value \"" + s + "\"; expected one of " + choices);
}

void AssetFileReader::VisitRef(const char* name, RefAccess&) {
    // Presence alone is the error: even a null value is refused.
    if (Take(name))
        Fail(name, "object references are not allowed in an asset file");
}

void AssetFileReader::VisitAsset(const char* name, AssetAccess& asset) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    // An explicit null clears the reference, whereas an absent key keeps the default.
    if (j->is_null()) {
        asset.Set(nullptr);
        return;
    }
    if (!j->is_string())
        return Fail(name, "expected an asset reference (a string)");
    auto loaded = context.LoadAsset(asset.AssetType(), j->get<std::string>(), fieldPointer);
    if (!loaded) {
        failed = true;  // the context recorded why
        return;
    }
    if (!asset.Set(loaded))
        Fail(name, "the reference names an asset of another kind");
}

void AssetFileReader::VisitList(const char* name, ListAccess& list) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    if (!j->is_array())
        return Fail(name, "expected an array");
    // Resized before the loop so that each index has an element to read into; the file's length
    // replaces the default's.
    list.Resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        AssetFileReader element = Nested((*j)[i], PointerOf(name) + "/" + std::to_string(i));
        list.VisitElement(i, element);
        failed |= element.failed;
    }
}

void AssetFileReader::VisitStruct(const char* name, StructAccess& fields) {
    const nlohmann::json* j = Take(name);
    if (!j)
        return;
    AssetFileReader inner = Nested(*j, PointerOf(name));
    if (!j->is_object()) {
        inner.Report(inner.pointer, "expected an object");
    } else {
        fields.VisitFields(inner);
        // Must follow VisitFields, since until then no key has been taken and all would count as
        // unknown.
        inner.ReportUnknownKeys();
    }
    failed |= inner.failed;
}
