/*
 * Turns events into single lines of JSON on a stream. Write gathers a JSON document and formats
 * it, while WriteLine appends plain fields to a kept buffer; both end in AppendText and
 * AppendNumber, so strings and floats look the same either way. WriteWatch looks up scene objects
 * by name and sends what it finds through Write. Writers are linked through one static pointer:
 * making one puts it in front, and destroying it brings back the one before. Both write calls
 * share the writing flag, which drops an event raised in the middle of another.
 */
#include "engine/content/TraceWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/content/FieldWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/JsonText.h"

using nlohmann::ordered_json;

namespace {

// Returns a reference to the static pointer so that the constructor and destructor can assign it;
// it is null until the first writer is made.
TraceWriter*& CurrentWriter() {
    static TraceWriter* current = nullptr;
    return current;
}

// Walks the document itself instead of calling dump on the whole, because floats and strings need
// the trace's own form at any depth.
void FormatInto(const ordered_json& v, std::string& out) {
    switch (v.type()) {
        case ordered_json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : v.items()) {
                if (!first)
                    out += ',';
                first = false;
                TraceWriter::AppendText(key, out);
                out += ':';
                FormatInto(value, out);
            }
            out += '}';
            break;
        }
        case ordered_json::value_t::array: {
            out += '[';
            for (size_t i = 0; i < v.size(); ++i) {
                if (i)
                    out += ',';
                FormatInto(v[i], out);
            }
            out += ']';
            break;
        }
        case ordered_json::value_t::number_float:
            TraceWriter::AppendNumber(v.get<double>(), out);
            break;
        case ordered_json::value_t::string:
            TraceWriter::AppendText(v.get_ref<const std::string&>(), out);
            break;
        // The kinds left, such as null, booleans and integers, need no special form, so the
        // library writes them.
        default:
            out += v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    }
}

std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (Transform* t = object.transform().Parent(); t; t = t->Parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

GameObject* FindByName(const Scene& scene, const std::string& name) {
    if (name.find('/') != std::string::npos)
        return scene.Find(name);
    GameObject* found = nullptr;
    for (GameObject* root : scene.RootObjects()) {
        root->VisitHierarchy(true, [&](const GameObject& g) {
            // The first match sets found and turns the visitor's result to false. The loop over
            // the roots then ends as well, so an earlier root wins over a later one.
            if (g.Name() == name)
                found = const_cast<GameObject*>(&g);
            return found == nullptr;
        });
        if (found)
            break;
    }
    return found;
}

ordered_json Vec(const glm::vec3& v) {
    return ordered_json::array({double(v.x), double(v.y), double(v.z)});
}

}  // namespace

TraceWriter::TraceWriter(std::ostream& stream) : out(stream), previous(CurrentWriter()) {
    CurrentWriter() = this;
    line.reserve(1024);
}

// The stream has to outlive the writer, which flushes it here. The previous writer is held by
// plain pointer, so nested writers have to be destroyed in the reverse order of their making.
TraceWriter::~TraceWriter() {
    out.flush();
    if (CurrentWriter() == this)
        CurrentWriter() = previous;
}

TraceWriter* TraceWriter::Current() {
    return CurrentWriter();
}

void TraceWriter::AppendText(std::string_view text, std::string& out) {
    JsonText::AppendString(out, text, JsonText::BadUtf8::Replace);
}

// Fixed notation without spare zeros: 1.5 is printed as 1.50000 and cut to 1.5, and 2 becomes 2.0.
// A value such as -0.000001 ends as -0.0, which is replaced by 0.0. JSON has no infinity or NaN,
// so those become null.
void TraceWriter::AppendNumber(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%.5f", FieldWriter::Number(value, 5));
    // snprintf returns the length the full text needs, or a negative value on error, so the result
    // is brought within the buffer before it serves as a length.
    n = std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1);
    // Trim trailing zeros but keep one decimal, so a float stays visibly a float.
    while (n > 2 && buffer[n - 1] == '0' && buffer[n - 2] != '.')
        --n;
    const std::string_view s(buffer, static_cast<size_t>(n));
    out += s == "-0.0" ? std::string_view("0.0") : s;
}

std::string TraceWriter::Format(const ordered_json& value) {
    std::string s;
    FormatInto(value, s);
    return s;
}

void TraceWriter::Write(std::string_view kind, const ordered_json& fields) {
    if (writing)
        return;
    writing = true;
    // This local document hides the member buffer of the same name, which only WriteLine uses.
    ordered_json line = ordered_json::object();
    Engine* engine = Engine::Current();
    line["frame"] = engine ? engine->GetTime().frameCount : 0;
    line["t"] = engine ? engine->GetTime().time : 0.0;
    line["event"] = kind;
    if (fields.is_object()) {
        // Fields are added after the three head entries. One named "frame", "t" or "event" would
        // replace that entry's value in its place; null fields leave the head alone.
        for (const auto& [key, value] : fields.items())
            line[key] = value;
    }
    out << Format(line) << '\n';
    writing = false;
}

void TraceWriter::WriteLine(std::string_view kind, std::initializer_list<TraceField> fields) {
    // Besides recursing, a nested call would clear the shared buffer while the outer line is half
    // built.
    if (writing)
        return;
    writing = true;
    Engine* engine = Engine::Current();
    // The head has the same keys in the same order as in Write. A scene event with build index 3
    // at frame 12 and time 0.2 gives {"frame":12,"t":0.2,"event":"scene","buildIndex":3}.
    line.clear();
    line += "{\"frame\":";
    // The longest int64_t takes 20 characters with its sign, so to_chars has room enough. It
    // writes no terminator, hence the append by range.
    char number[24];
    const auto integer = [&](int64_t v) {
        const auto end = std::to_chars(number, number + sizeof number, v).ptr;
        line.append(number, end);
    };
    integer(engine ? static_cast<int64_t>(engine->GetTime().frameCount) : 0);
    line += ",\"t\":";
    AppendNumber(engine ? engine->GetTime().time : 0.0, line);
    line += ",\"event\":";
    AppendText(kind, line);
    for (const TraceField& f : fields) {
        line += ',';
        AppendText(f.key, line);
        line += ':';
        switch (f.kind) {
            case TraceField::Kind::Text: AppendText(f.text, line); break;
            case TraceField::Kind::Number: AppendNumber(f.number, line); break;
            case TraceField::Kind::Integer: integer(f.integer); break;
            case TraceField::Kind::Flag: line += f.flag ? "true" : "false"; break;
            case TraceField::Kind::Null: line += "null"; break;
        }
    }
    line += "}\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    writing = false;
}

void TraceWriter::WriteWatch(const Scene* scene, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // Without a scene, each name gets a line with found set to false.
        GameObject* object = scene ? FindByName(*scene, name) : nullptr;
        if (!object) {
            Write("watch", {{"name", name}, {"found", false}});
            continue;
        }
        const Transform& t = object->transform();
        ordered_json components = ordered_json::object();
        // Starts at 1: the transform's placement is reported below as position and euler instead.
        for (size_t i = 1; i < object->Components().size(); ++i) {
            Component& c = *object->Components()[i];
            ordered_json fields = ordered_json::object();
            FieldWriter writer(
                fields,
                [](Object* target, const std::type_info&) -> ordered_json {
                    // References are written as text: an object as its path, a component as path
                    // and type, such as "Player/Arm:Collider". A null target fails both casts and
                    // is written as null.
                    if (auto* g = dynamic_cast<GameObject*>(target))
                        return PathOf(*g);
                    if (auto* comp = dynamic_cast<Component*>(target))
                        return PathOf(comp->gameObject()) + ":" + comp->Type().name;
                    return nullptr;
                },
                5);
            c.VisitFields(writer);
            std::string key = c.Type().name;
            // Keys have to differ or a later component would overwrite an earlier one. Three
            // components of type Collider become "Collider", "Collider#1" and "Collider#2".
            for (int n = 1; components.contains(key); ++n)
                key = c.Type().name + "#" + std::to_string(n);
            components[key] = std::move(fields);
        }
        Write("watch", {{"name", name},
                        {"active", object->ActiveInHierarchy()},
                        {"position", Vec(t.Position())},
                        {"euler", Vec(t.EulerAngles())},
                        {"components", std::move(components)}});
    }
}
