// Content references of the render module: built-in names, material and particle files, PNG textures,
// and the messages for what is wrong in them.
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/content/AssetLoaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticlePreset.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {
// A content root in a temporary folder; loads nested assets through the registered loaders.
class FolderContext final : public AssetLoadContext {
public:
    explicit FolderContext(fs::path r) : root(std::move(r)) {}
    const std::string& File() const override { return file; }
    // The message carries whatever `file` holds at this moment, so a loader's errors are filed
    // under the asset that LoadAssetFrom has made current.
    void Error(const std::string& pointer, const std::string& what) override { ErrorAt(file, pointer, what); }
    void ErrorAt(const std::string& where, const std::string& pointer, const std::string& what) override {
        errors.push_back(where + ": " + pointer + ": " + what);
    }
    // The path is taken relative to root. A file that cannot be opened is reported at the pointer
    // of the reference to it and gives nullopt, while an empty file gives an empty string, which
    // counts as read.
    std::optional<std::string> ReadText(const std::string& path, const std::string& pointer) override {
        std::ifstream in(root / path);
        if (!in) {
            Error(pointer, "missing file " + path);
            return std::nullopt;
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A missing file has already been reported by ReadText, so it passes through here without a
    // second message. A parse error is filed under the referring file and pointer, which is why
    // the path of the faulty file is put into the text.
    std::optional<nlohmann::json> ReadJson(const std::string& path, const std::string& pointer) override {
        auto text = ReadText(path, pointer);
        if (!text)
            return std::nullopt;
        try {
            return nlohmann::json::parse(*text);
        } catch (const std::exception& e) {
            Error(pointer, path + ": " + e.what());
            return std::nullopt;
        }
    }
    // The path is only joined to the root and its existence is not checked, so a missing file
    // comes to light in whatever opens the result.
    std::optional<std::string> ResolvePath(const std::string& path, const std::string&) override {
        return (root / path).string();
    }
    // A type without a registered loader gives null and adds no message of its own.
    std::shared_ptr<Asset> LoadAssetFrom(const std::string& referrer, std::type_index type, const std::string& ref,
                                         const std::string& pointer) override {
        const auto* loader = AssetLoaders::Find(type);
        if (!loader)
            return nullptr;
        // Loaders can load further assets through this same context, so the current name is kept
        // on the stack and put back afterwards. Without that, errors found in a material after its
        // texture was loaded would be filed under the wrong file.
        const std::string outer = file;
        file = referrer;
        auto asset = (*loader)(ref, pointer, *this);
        file = outer;
        return asset;
    }
    template <class A>
    std::shared_ptr<A> Load(const std::string& ref) {
        // The cast turns both a failed load and an asset of another type into null, so the tests
        // need only one check.
        return std::dynamic_pointer_cast<A>(LoadAsset(typeid(A), ref, "/components/0/material"));
    }

    fs::path root;
    // Only a label for errors raised outside a nested load; the tests write no such file.
    std::string file = "scenes/test.scene.json";
    // Collected over the life of the context and never cleared by a load, so one test can gather
    // the messages of several loads.
    std::vector<std::string> errors;
};

// The process id in the folder name keeps test programs running at the same time apart. Tests
// within one process reuse the name, which works because TearDown removes the folder after each of
// them.
class AssetLoading : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        root = fs::temp_directory_path() / ("boom_render_assets_" + std::to_string(::getpid()));
        fs::create_directories(root / "materials");
        fs::create_directories(root / "textures");
        fs::create_directories(root / "particles");
    }
    void TearDown() override { fs::remove_all(root); }
    // An ofstream does not create folders, so the path must lie in one of those made by SetUp. The
    // temporary stream closes at the end of the statement, so the text is on disk before a loader
    // reads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    fs::path root;
};
}  // namespace

TEST_F(AssetLoading, MaterialFileWithTextureTilingAndBlend) {
    // Four RGBA pixels: red and green in the top row, blue and half-transparent white in the
    // bottom one. All differ, so a flipped or swapped read shows.
    const uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // The last argument is the row stride in bytes: 2 pixels of 4 bytes make 8.
    ASSERT_TRUE(stbi_write_png((root / "textures/face.png").c_str(), 2, 2, 4, px, 8));
    Write("materials/glow.material.json", R"({"baseColor": [0.2, 0.9, 1], "mainTexture": "textures/face.png",
        "tiling": [4, 2], "emissive": [0.5, 0.5, 0.5], "lit": false, "blend": "additive"})");
    FolderContext ctx(root);
    auto m = ctx.Load<Material>("materials/glow.material.json");
    ASSERT_NE(m, nullptr) << ::testing::PrintToString(ctx.errors);
    EXPECT_EQ(m->baseColor, glm::vec4(0.2f, 0.9f, 1.0f, 1.0f)) << "alpha defaults to 1";
    EXPECT_EQ(m->mainTextureScale, glm::vec2(4, 2));
    EXPECT_EQ(m->blend, BlendMode::Additive);
    EXPECT_FALSE(m->lit);
    ASSERT_NE(m->mainTexture, nullptr);
    EXPECT_EQ(m->mainTexture->Width(), 2);
    // Column 1 of row 0 is bytes 4 to 7, the green pixel. Rows stored bottom first would give the
    // white one with alpha near 0.5.
    EXPECT_EQ(m->mainTexture->GetPixel(1, 0), glm::vec4(0, 1, 0, 1)) << "rows top first, as in the file";

    auto def = ctx.Load<Material>("builtin:default");
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->lit);
}

TEST_F(AssetLoading, BrokenFilesNameTheFileThePointerAndTheProblem) {
    // Four separate faults in one file, each expected below, so the loader has to go on after the
    // first one and still return null at the end.
    Write("materials/bad.material.json", R"({"baseColor": [1, 0], "blend": "glowy", "shiny": true,
        "mainTexture": "textures/none.png"})");
    Write("particles/bad.particles.json", R"({"bursts": [{"time": 0, "count": "many"}], "shape": 3})");
    Write("textures/broken.png", "not a png");
    FolderContext ctx(root);
    EXPECT_EQ(ctx.Load<Material>("materials/bad.material.json"), nullptr);
    EXPECT_EQ(ctx.LoadAsset(typeid(ParticlePreset), "particles/bad.particles.json", "/p"), nullptr);
    EXPECT_EQ(ctx.Load<Texture>("textures/broken.png"), nullptr);
    EXPECT_EQ(ctx.Load<Mesh>("builtin:teapot"), nullptr);
    // This file is never written, yet the expected message is about the name's ending, not about a
    // missing file.
    EXPECT_EQ(ctx.Load<Material>("materials/red.json"), nullptr);
    // Printing a vector of strings puts each in quotes and escapes the quotes inside it. That is
    // why the expected texts below contain a backslash before each inner quote.
    const std::string all = ::testing::PrintToString(ctx.errors);
    const char* expected[] = {
        "materials/bad.material.json: /baseColor: expected an array of 4 numbers",
        "materials/bad.material.json: /blend: expected one of: opaque",
        "materials/bad.material.json: /shiny: unknown key of Material (known: baseColor, mainTexture",
        "materials/bad.material.json: /mainTexture: ",
        "textures/none.png",
        "particles/bad.particles.json: /bursts/0/count: expected an integer",
        "particles/bad.particles.json: /shape: expected one of",
        "broken.png: cannot read the image",
        "unknown mesh \\\"builtin:teapot\\\"; expected one of builtin:box",
        "expected a \\\"*.material.json\\\" file",
    };
    for (const char* e : expected)
        EXPECT_THAT(all, HasSubstr(e));
}

TEST_F(AssetLoading, ParticlePresetAndBuiltinMeshes) {
    Write("particles/spark.particles.json",
          R"({"bursts": [{"time": 0, "count": 12}], "gravity": [0, -9.81, 0],
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 0.5, 0, 0]}],
        "shape": "cone", "material": "builtin:default"})");
    FolderContext ctx(root);
    // LoadAsset returns the base type, so the preset has to be cast before its settings can be
    // read.
    auto preset = std::dynamic_pointer_cast<ParticlePreset>(
        ctx.LoadAsset(typeid(ParticlePreset), "particles/spark.particles.json", "/p"));
    ASSERT_NE(preset, nullptr) << ::testing::PrintToString(ctx.errors);
    EXPECT_EQ(preset->settings.bursts.size(), 1u);
    EXPECT_EQ(preset->settings.bursts[0].count, 12);
    EXPECT_EQ(preset->settings.shape, ParticleShape::Cone);
    EXPECT_EQ(preset->settings.colorOverLifetime.size(), 2u);
    // The material is a reference inside the preset file, so this also covers a load nested in
    // another load.
    EXPECT_NE(preset->material, nullptr);
    // Taking the names from the mesh class itself means that a primitive added to that list is
    // also required to load by its built-in name.
    for (const char* name : Mesh::PrimitiveNames()) {
        auto mesh = ctx.Load<Mesh>(std::string("builtin:") + name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_GT(mesh->TriangleCount(), 0u);
    }
}
