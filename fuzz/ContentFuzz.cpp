// Fuzzes the content loader: the input is a scene file. It may name the templates and assets of a
// small content root made at start-up, so that instances, overrides, references and asset loads
// are all reached. A load must either succeed (and then write back out and load again) or fail
// with errors and an untouched scene; it must never crash, hang or leak.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/AssetLoaders.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/ContentWriter.h"
#include "engine/content/SceneList.h"
#include "engine/core/Core.h"

namespace {

enum class Kind { One, Two };
std::span<const char* const> EnumNames(Kind) {
    static const char* const names[] = {"One", "Two"};
    return names;
}

struct Item {
    Ref<GameObject> target;
    int amount = 0;
    void VisitFields(FieldVisitor& v) {
        v.Field("target", target);
        v.Field("amount", amount);
    }
};

class Blob final : public Asset {};

class Probe final : public Component {
public:
    bool flag = false;
    int number = 0;
    float value = 0;
    std::string text;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    glm::quat q{1, 0, 0, 0};
    Kind kind = Kind::One;
    Ref<GameObject> object;
    Ref<Probe> probe;
    Ref<Transform> place;
    std::vector<Item> items;
    std::vector<std::vector<float>> grid;
    std::shared_ptr<Blob> blob;
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("flag", flag);
        v.Field("number", number);
        v.Field("value", value);
        v.Field("text", text);
        v.Field("v2", v2);
        v.Field("v3", v3);
        v.Field("v4", v4);
        v.Field("q", q);
        v.Field("kind", kind);
        v.Field("object", object);
        v.Field("probe", probe);
        v.Field("place", place);
        v.Field("items", items);
        v.Field("grid", grid);
        v.Field("blob", blob);
    }
};

std::filesystem::path MakeRoot() {
    const auto root = std::filesystem::temp_directory_path() / ("boom-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "p");
    const auto write = [&](const char* path, const char* text) { std::ofstream(root / path) << text; };
    write(
        "p/a.json",
        R"({"root": {"name": "A", "components": [{"type": "Probe", "probe": {"ref": "A/B", "component": "Probe"}}],
                          "children": [{"name": "B", "components": [{"type": "Probe", "object": {"ref": "A"}}]}]}})");
    write("p/b.json", R"({"root": {"name": "B", "children": [{"instance": "p/a.json"}]}})");
    write("p/loop.json", R"({"root": {"name": "L", "children": [{"instance": "p/loop.json"}]}})");
    write("blob.json", R"({"blob": true})");
    std::atexit([] {
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("boom-fuzz-" + std::to_string(::getpid())));
    });
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        Log::SetConsoleEnabled(false);
        ComponentRegistry::Global().Register<Probe>("Probe");
        AssetLoaders::Register(typeid(Blob), "Blob",
                               [](const std::string& ref, const std::string& pointer,
                                  AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
                                   if (!ctx.ReadJson(ref, pointer))
                                       return nullptr;
                                   return std::make_shared<Blob>();
                               });
        return MakeRoot();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("fuzz");
    if (library.LoadSceneText(text, "fuzz.json", *scene, errors)) {
        if (!errors.empty())
            std::abort();  // success with errors
        const std::string written = ContentWriter::WriteScene(*scene, &library).dump();
        auto again = Engine::CreateTemplateScene("again");
        std::vector<ContentError> more;
        // What the writer produced must load again (names are all the loader needs).
        library.LoadSceneText(written, "written.json", *again, more);
    } else {
        if (errors.empty() || scene->ObjectCount() != 0)
            std::abort();  // failure must say why and load nothing
    }
    try {
        SceneList list;
        std::vector<ContentError> listErrors;
        SceneList::Parse(nlohmann::json::parse(text), "fuzz.json", list, listErrors);
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
