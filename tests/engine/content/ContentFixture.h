/*
 * Gives each content test its own temporary directory and a set of small types to load into.
 * ContentTest registers the types once per process, creates the directory and removes it again;
 * tests write files into it and point a ContentLibrary at its root. The components list their
 * fields in VisitFields, under the names used as JSON keys, and the assets are made by loader
 * functions registered by type. Error tests quote these keys and messages, so a change here can
 * alter the texts expected there.
 */
#pragma once
// A throw-away content root with files written by the test, plus component and asset types that
// use every kind of declared field.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/AssetLoaders.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"

namespace content_test {

enum class Mood { Calm, Angry, Sleepy };
// The names stand in the order of the enumerators, so position 1, "Angry", belongs to Mood::Angry;
// a new value needs its name at the same position. The array is static because the returned span
// only points to it. The unnamed parameter does no more than select the overload by type.
inline std::span<const char* const> EnumNames(Mood) {
    static const char* const names[] = {"Calm", "Angry", "Sleepy"};
    return names;
}

// A plain struct used as a list element, so its VisitFields overrides nothing. Members that a file
// leaves out keep the defaults given here: {"amount": 1} leaves target null and flag false.
struct Entry {
    Ref<GameObject> target;
    int amount = 0;
    bool flag = false;
    void VisitFields(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("amount", amount);
        v.Field("flag", flag);
    }
};

class Swatch final : public Asset {
public:
    glm::vec4 color{1.0f};
};

class Walker final : public Component {
public:
    float speed = 1.0f;
    int count = 0;
    std::string label = "walker";
    glm::vec2 size{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    // The identity rotation, with w first. Files give it as three Euler angles in degrees, not as
    // four numbers.
    glm::quat turn{1, 0, 0, 0};
    Mood mood = Mood::Calm;
    Ref<GameObject> target;
    // Between them target, buddy and anchor refer to an object, a component of this same class and
    // a Transform, so a path such as "Player/Hand" has to be resolved differently depending on the
    // field's type.
    Ref<Walker> buddy;
    Ref<Transform> anchor;
    std::vector<Entry> entries;
    std::vector<int> numbers;
    std::shared_ptr<Swatch> swatch;

    // The base class visits its own fields first. A member without a line here can't be set from a
    // file, and its key would be reported as unknown.
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("speed", speed);
        v.Field("count", count);
        v.Field("label", label);
        v.Field("size", size);
        v.Field("offset", offset);
        v.Field("tint", tint);
        v.Field("turn", turn);
        v.Field("mood", mood);
        v.Field("target", target);
        v.Field("buddy", buddy);
        v.Field("anchor", anchor);
        v.Field("entries", entries);
        v.Field("numbers", numbers);
        v.Field("swatch", swatch);
    }
};

// Assets whose loaders read the file themselves: a text (ReadText) and a file opened by a library
// (ResolvePath, as images are).
class Note final : public Asset {
public:
    std::string text;
};
class Picture final : public Asset {};

class Reader final : public Component {
public:
    std::shared_ptr<Note> note;
    std::shared_ptr<Picture> picture;
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("note", note);
        v.Field("picture", picture);
    }
};

class Marker final : public Component {
public:
    int id = 0;
    // One error test expects the known keys of Marker to read exactly "enabled, id, type", so
    // another field here changes that message.
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("id", id);
    }
};

// The registries are shared by the whole process while the fixture's constructor runs for every
// test, so the flag keeps the types from being registered again.
inline void RegisterTestTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    ComponentRegistry::Global().Register<Walker>("Walker");
    ComponentRegistry::Global().Register<Marker>("Marker");
    ComponentRegistry::Global().Register<Reader>("Reader");
    AssetLoaders::Register(typeid(Note), "Note",
                           [](const std::string& ref, const std::string& pointer,
                              AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
                               // Passing pointer on lets a read error be placed at the field that
                               // named the file. Returning null tells the caller that there is no
                               // asset.
                               auto text = ctx.ReadText(ref, pointer);
                               if (!text)
                                   return nullptr;
                               auto note = std::make_shared<Note>();
                               note->text = std::move(*text);
                               return note;
                           });
    AssetLoaders::Register(typeid(Picture), "Picture",
                           [](const std::string& ref, const std::string& pointer,
                              AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
                               // Only the path is checked here and the contents are never read, so
                               // a text file can pass as a Picture.
                               if (!ctx.ResolvePath(ref, pointer))
                                   return nullptr;
                               return std::make_shared<Picture>();
                           });
    // "swatches/red.json" → {"color": [r, g, b, a]}
    AssetLoaders::Register(typeid(Swatch), "Swatch",
                           [](const std::string& ref, const std::string& pointer,
                              AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
                               const auto doc = ctx.ReadJson(ref, pointer);
                               if (!doc)
                                   return nullptr;
                               // find also returns end() when the document isn't an object, so
                               // this one test covers a wrong kind of document, a missing key and
                               // an array of the wrong length. For {"colour": 1} the error is
                               // placed at the component's swatch field, not inside the swatch
                               // file.
                               const auto c = doc->find("color");
                               if (c == doc->end() || !c->is_array() || c->size() != 4) {
                                   ctx.Error(pointer, "swatch '" + ref + "' needs a color [r, g, b, a]");
                                   return nullptr;
                               }
                               auto s = std::make_shared<Swatch>();
                               s->color = glm::vec4((*c)[0], (*c)[1], (*c)[2], (*c)[3]);
                               return s;
                           });
}

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        static std::atomic<int> counter{0};
        RegisterTestTypes();
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one. The path is cleared before use because an earlier process
        // with the same id may have left files behind.
        root = std::filesystem::temp_directory_path() /
               ("boom-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~ContentTest() override { std::filesystem::remove_all(root); }

    // Creates missing parent directories and replaces an existing file, so a test can rewrite
    // s.json between loads. The stream is closed when the statement ends, so the text is on disk
    // once this returns.
    void Write(const std::string& path, const std::string& text) {
        const auto file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Ends every error with a newline, the last one included, and gives an empty string for no
    // errors. Tests that compare the whole text depend on this.
    static std::string Joined(const std::vector<ContentError>& errors) {
        std::string s;
        for (const auto& e : errors)
            s += e.ToString() + "\n";
        return s;
    }

    std::filesystem::path root;
};

}  // namespace content_test
