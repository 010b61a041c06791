// `validate` checks every asset file in full by the kind its suffix names, with the same messages
// as component fields, and names the file and the place of every mistake.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Validator.h"

namespace fs = std::filesystem;

namespace {

// Runs the validator with no paths, which makes it check everything under a temporary content
// root, and compares the error lines it prints. A test writes files with Write and then calls
// Errors, which checks the exit code and hands back the text. Whatever is left under the root is
// checked again by the next call, so a test with several rounds wipes the root between them.
class ValidateTest : public ::testing::Test {
protected:
    ValidateTest() {
        // The process id alone is enough because the tests of one process run one after another;
        // two of these fixtures alive at once would share the folder.
        root = fs::temp_directory_path() / ("boom-validate-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    ~ValidateTest() override { fs::remove_all(root); }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << text;
    }
    // Validates the whole root; the error lines, or "" when clean.
    std::string Errors(int expectedExit = 1) {
        std::ostringstream out, err;
        // The empty list stands for the whole root. A wrong exit code is recorded without ending
        // the test, and the text is still returned for the caller's own comparison.
        EXPECT_EQ(Validator::Run({}, root, out, err), expectedExit) << err.str();
        return err.str();
    }
    fs::path root;
};

struct BadFile {
    const char* path;
    const char* text;
    const char* expected;  // one whole error line
};

TEST_F(ValidateTest, EveryAssetFileIsCheckedByItsKind) {
    // Each file holds a single mistake, so one line is the whole output. Indices in a place count
    // from 0: /triangles/2 is the third number, 1.5, which is refused and not rounded. A missing
    // key has no place of its own, so that message follows the file name directly.
    const BadFile cases[] = {
        {"materials/wall.material.json", R"({"colour": [1, 0, 0, 1]})",
         "materials/wall.material.json: /colour: unknown key of Material (known: baseColor, mainTexture, "
         "tiling, offset, emissive, lit, blend, castShadows, doubleSided)"},
        {"particles/spark.particles.json", R"({"bursts": [{"time": 0, "count": 1.5}]})",
         "particles/spark.particles.json: /bursts/0/count: expected an integer"},
        {"particles/dust.particles.json", R"({"material": "materials/none.material.json"})",
         "particles/dust.particles.json: /material: file not found: 'materials/none.material.json'"},
        {"animations/fade.anim.json",
         R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1]], "interp": "step"}]})",
         "animations/fade.anim.json: /curves/0/interp: unknown key of AnimationClip.curves (known: path, "
         "property, interpolation, keys)"},
        {"animations/pulse.anim.json", R"({"curves": []})", "animations/pulse.anim.json: missing \"length\""},
        {"animations/hero.controller.json", R"({"layers": [{"states": [{"name": "A", "speed": "fast"}]}]})",
         "animations/hero.controller.json: /layers/0/states/0/speed: expected a number"},
        {"meshes/ramp.collision.json", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1.5]})",
         "meshes/ramp.collision.json: /triangles/2: expected an integer"},
        // The same mistake in a component field reads the same.
        {"scenes/a.scene.json", R"({"objects": [{"components": [{"type": "ParticleSystem",
             "settings": {"maxParticles": 1.5}}]}]})",
         "scenes/a.scene.json: /objects/0/components/0/settings/maxParticles: expected an integer"},
    };
    for (const BadFile& c : cases) {
        // Without this the previous case's file would still be there and add its error to this
        // one's.
        fs::remove_all(root);
        Write(c.path, c.text);
        EXPECT_EQ(Errors(), std::string(c.expected) + "\n") << c.path;
    }
}

TEST_F(ValidateTest, AnAssetsErrorsNameItsOwnFileAndTheFieldThatNamesIt) {
    // Only blend is wrong here. The template below refers to this material, so a single mistake
    // shows up in two files: in detail here, and as a short note at the field that uses it.
    Write("materials/red.material.json", R"({"baseColor": [1, 0, 0, 1], "blend": "glowing"})");
    Write("prefabs/Box.prefab.json",
          R"({"root": {"components": [{"type": "MeshRenderer", "material": "materials/red.material.json"}]}})");
    const std::string errors = Errors();
    // Searched for one by one, so the test does not depend on the order in which the files are
    // checked.
    EXPECT_NE(errors.find("materials/red.material.json: /blend: expected one of: opaque, transparent, additive\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("prefabs/Box.prefab.json: /root/components/0/material: material "
                          "'materials/red.material.json' has errors\n"),
              std::string::npos)
        << errors;
    // The doubled prefix is what would appear if the material's messages were passed on under the
    // template's field.
    EXPECT_EQ(errors.find("prefabs/Box.prefab.json: /root/components/0/material: materials/"), std::string::npos)
        << "the material's own errors are not repeated under the template's name";

    // The second half is the counterpart: with the broken files gone, valid ones of three kinds
    // must give exit code 0 and no text at all.
    fs::remove_all(root);
    // Three numbers are accepted for baseColor as well as the four used above.
    Write("materials/red.material.json", R"({"baseColor": [1, 0, 0], "blend": "additive"})");
    Write("animations/wave.anim.json", R"({"length": 0.5, "curves": [{"property": "Image.fillAmount",
        "keys": [[0, 0], [0.5, 1]]}]})");
    Write("meshes/ramp.collision.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 2]})");
    EXPECT_EQ(Errors(0), "");
}

}  // namespace
