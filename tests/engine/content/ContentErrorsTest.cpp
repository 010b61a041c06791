/*
 * Feeds faulty content files to ContentLibrary and checks the errors it reports. A table of small
 * cases drives one parameterised test: it writes the files, loads s.json into an empty template
 * scene and looks for the expected file, JSON pointer and message in the joined errors. The tests
 * after it cover what the table can't show, namely several faults in one file, special files and
 * symbolic links, the scene list, and validation that follows the list. They build on the
 * ContentTest fixture, whose root directory and registered types must exist before a library is
 * made.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "ContentFixture.h"

using namespace content_test;

namespace {

// One row of the table. The label serves twice, as the printed parameter and, after cleaning, as
// the test's name, so it has to be unique. The map orders files by path rather than by use, which
// does no harm because all of them are on disk before loading starts.
struct ErrorCase {
    const char* label;
    std::map<std::string, std::string> files;  // the scene is "s.json"
    std::string expected;                      // a part of one error line, file and pointer included
};

// Pastes the text between the brackets of the objects array without parsing it, so a caller may
// pass several objects parted by commas, or broken ones. SceneText of {"layer": 32} gives
// {"objects": [{"layer": 32}]}, which is why the pointers in the expected errors begin with
// /objects/0.
std::string SceneText(const std::string& object) {
    return R"({"objects": [)" + object + "]}";
}

// Each expected text is searched for, not compared whole, so a row may stop early where the rest
// of the message doesn't matter, as "expected a layer number 0" does. The file named first is the
// one that holds the fault: a bad id inside t.prefab.json is reported under that name with a
// pointer from /root, although s.json was the file being loaded. Cycle messages list the whole
// chain of templates, ending with the one that closes the loop.
const ErrorCase kCases[] = {
    {"unknown type",
     {{"s.json", SceneText(R"({"name": "A", "components": [{"type": "Nope"}]})")}},
     "s.json: /objects/0/components/0/type: unknown component type 'Nope'"},
    {"unknown field",
     {{"s.json", SceneText(R"({"components": [{"type": "Marker", "idd": 1}]})")}},
     "s.json: /objects/0/components/0/idd: unknown key of Marker (known: enabled, id, type)"},
    {"unknown field in a list of structs",
     {{"s.json",
       SceneText(R"({"components": [{"type": "Walker", "entries": [{"amount": 1, "much": 2}]}]})")}},
     "s.json: /objects/0/components/0/entries/0/much: unknown key of Walker.entries"},
    {"unknown object key",
     {{"s.json", SceneText(R"({"name": "A", "colour": 1})")}},
     "s.json: /objects/0/colour: unknown key"},
    {"string for a number",
     {{"s.json", SceneText(R"({"components": [{"type": "Walker", "speed": "fast"}]})")}},
     "s.json: /objects/0/components/0/speed: expected a number"},
    {"fraction for an integer",
     {{"s.json", SceneText(R"({"components": [{"type": "Marker", "id": 1.5}]})")}},
     "s.json: /objects/0/components/0/id: expected an integer"},
    {"integer out of range",
     {{"s.json", SceneText(R"({"components": [{"type": "Marker", "id": 3000000000}]})")}},
     "s.json: /objects/0/components/0/id: expected an integer in the 32-bit range"},
    {"short vector",
     {{"s.json", SceneText(R"({"components": [{"type": "Walker", "offset": [1, 2]}]})")}},
     "s.json: /objects/0/components/0/offset: expected an array of 3 numbers [x, y, z]"},
    {"enum name",
     {{"s.json", SceneText(R"({"components": [{"type": "Walker", "mood": "Happy"}]})")}},
     "s.json: /objects/0/components/0/mood: expected one of: Calm, Angry, Sleepy"},
    {"transform rotation",
     {{"s.json", SceneText(R"({"transform": {"rotation": [0, 90]}})")}},
     "s.json: /objects/0/transform/rotation: expected Euler angles in degrees [x, y, z]"},
    {"transform key",
     {{"s.json", SceneText(R"({"transform": {"turn": [0, 90, 0]}})")}},
     "s.json: /objects/0/transform/turn: unknown key of GameObject.transform (known: position, rotation, scale)"},
    {"layer out of range",
     {{"s.json", SceneText(R"({"layer": 32})")}},
     "s.json: /objects/0/layer: expected a layer number 0"},
    {"reference shape",
     {{"s.json", SceneText(R"({"components": [{"type": "Walker", "target": "Player"}]})")}},
     "s.json: /objects/0/components/0/target: expected null, {\"ref\""},
    {"reference to nothing",
     {{"s.json", SceneText(R"({"components": [{"type": "Walker", "target": {"ref": "Nobody/Hand"}}]})")}},
     "s.json: /objects/0/components/0/target/ref: no object at path 'Nobody/Hand' in this file"},
    {"reference to an object without the component",
     {{"s.json", SceneText(R"({"name": "A", "components": [{"type": "Marker"}]},
                              {"name": "B", "components": [{"type": "Walker", "buddy": {"ref": "A"}}]})")}},
     "s.json: /objects/1/components/0/buddy: expected a reference to Walker; 'A' has no Walker component"},
    {"reference naming the wrong component",
     {{"s.json",
       SceneText(
           R"({"name": "A", "components": [{"type": "Marker"}, {"type": "Walker", "buddy": {"ref": "A", "component": "Marker"}}]})")}},
     "s.json: /objects/0/components/1/buddy/component: expected a reference to Walker, 'Marker' is not one"},
    {"missing template",
     {{"s.json", SceneText(R"({"instance": "prefabs/Missing.prefab.json"})")}},
     "s.json: /objects/0/instance: file not found: 'prefabs/Missing.prefab.json'"},
    {"missing template in a reference",
     {{"s.json",
       SceneText(R"({"components": [{"type": "Walker", "target": {"template": "prefabs/None.json"}}]})")}},
     "s.json: /objects/0/components/0/target/template: file not found: 'prefabs/None.json'"},
    {"missing asset",
     {{"s.json", SceneText(R"({"components": [{"type": "Walker", "swatch": "swatches/none.json"}]})")}},
     "s.json: /objects/0/components/0/swatch: file not found: 'swatches/none.json'"},
    {"asset loader's own error",
     {{"bad.json", R"({"colour": 1})"},
      {"s.json", SceneText(R"({"components": [{"type": "Walker", "swatch": "bad.json"}]})")}},
     "s.json: /objects/0/components/0/swatch: swatch 'bad.json' needs a color"},
    {"template including itself",
     {{"a.prefab.json", R"({"root": {"name": "A", "children": [{"instance": "a.prefab.json"}]}})"},
      {"s.json", SceneText(R"({"instance": "a.prefab.json"})")}},
     "a.prefab.json: /root/children/0/instance: template 'a.prefab.json' includes itself (a.prefab.json → "
     "a.prefab.json)"},
    {"templates including each other",
     {{"a.prefab.json", R"({"root": {"name": "A", "children": [{"instance": "b.prefab.json"}]}})"},
      {"b.prefab.json",
       R"({"root": {"name": "B", "components": [{"type": "Walker", "target": {"template": "a.prefab.json"}}]}})"},
      {"s.json", SceneText(R"({"instance": "a.prefab.json"})")}},
     "b.prefab.json: /root/components/0/target/template: template 'a.prefab.json' includes itself "
     "(a.prefab.json → b.prefab.json → a.prefab.json)"},
    {"error inside a template",
     {{"t.prefab.json", R"({"root": {"components": [{"type": "Marker", "id": "x"}]}})"},
      {"s.json", SceneText(R"({"instance": "t.prefab.json"})")}},
     "t.prefab.json: /root/components/0/id: expected an integer"},
    {"path with ..",
     {{"s.json", SceneText(R"({"instance": "../outside.prefab.json"})")}},
     "s.json: /objects/0/instance: '../outside.prefab.json' leaves the content root ('..' is not allowed)"},
    {"absolute path",
     {{"s.json", SceneText(R"({"instance": "/etc/passwd"})")}},
     "s.json: /objects/0/instance: '/etc/passwd' is absolute"},
    {"override of a missing child",
     {{"t.prefab.json", R"({"root": {"name": "T"}})"},
      {"s.json", SceneText(R"({"instance": "t.prefab.json", "overrides": [{"path": "Nope"}]})")}},
     "s.json: /objects/0/overrides/0/path: no object 'Nope' in the instance of 't.prefab.json'"},
    {"override of a missing component",
     {{"t.prefab.json", R"({"root": {"name": "T"}})"},
      {"s.json",
       SceneText(R"({"instance": "t.prefab.json", "overrides": [{"components": {"Marker": {"id": 1}}}]})")}},
     "s.json: /objects/0/overrides/0/components/Marker: 'T' has no 'Marker' component to override"},
    {"not JSON", {{"s.json", "{\"objects\": [}"}}, "s.json: not valid JSON"},
    {"not a scene", {{"s.json", R"({"root": {}})"}}, "s.json: /objects: expected a scene"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ErrorCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.label;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test. The
// fixture's constructor runs for every row, so each case starts with an empty root and can't see
// another row's files.
class ContentErrorTest : public ContentTest, public ::testing::WithParamInterface<ErrorCase> {};

}  // namespace

// Checks three things for each row: the load returns false, the scene still has no objects, and
// the expected text is among the errors. The second matters for faults found late, such as a
// reference to nothing, where a loader that filled the scene as it went would leave half of it
// behind.
TEST_P(ContentErrorTest, ReportsFilePointerAndExpectationAndLoadsNothing) {
    for (const auto& [path, text] : GetParam().files)
        Write(path, text);
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("s");
    EXPECT_FALSE(library.LoadScene("s.json", *scene, errors));
    EXPECT_EQ(scene->ObjectCount(), 0u) << "a failed load must leave the scene untouched";
    // A search leaves room for further errors from the same file and for the tail of a message. On
    // failure the full list is printed, since the wanted line may differ by just a few characters.
    EXPECT_NE(Joined(errors).find(GetParam().expected), std::string::npos)
        << "expected: " << GetParam().expected << "\ngot:\n"
        << Joined(errors);
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// to be unique. "path with .." becomes "path_with___", so two labels that differ only in
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Cases, ContentErrorTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.label;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for non-ASCII text.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});

// Plants four faults of different kinds in one object tree: an unknown type, a wrong value, a
// dangling reference and a bad layer in a child. Finding all four shows that loading goes on after
// a fault, past a failed component and down into the children.
TEST_F(ContentTest, EveryErrorOfAFileIsReportedNotOnlyTheFirst) {
    Write("s.json", SceneText(R"({"name": "A", "components": [{"type": "Nope"}, {"type": "Marker", "id": "x"},
                            {"type": "Walker", "target": {"ref": "Missing"}}], "children": [{"layer": -1}]})"));
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("s");
    EXPECT_FALSE(library.LoadScene("s.json", *scene, errors));
    const std::string all = Joined(errors);
    // Pointers count positions in the JSON array, not components that were created. Marker
    // therefore stays at components/1 and Walker at components/2 even though entry 0 has an
    // unknown type.
    EXPECT_NE(all.find("/objects/0/components/0/type"), std::string::npos) << all;
    EXPECT_NE(all.find("/objects/0/components/1/id"), std::string::npos) << all;
    EXPECT_NE(all.find("/objects/0/components/2/target/ref"), std::string::npos) << all;
    EXPECT_NE(all.find("/objects/0/children/0/layer"), std::string::npos) << all;
}

// Files that loaders read as a whole are held to what documents are: regular files inside the root,
// and no larger than a content file may be (a sparse file stands in for a huge one without using
// the disk).
TEST_F(ContentTest, AssetFilesMustBeRegularAndWithinTheSizeLimit) {
    // This ordinary file is for the last load of the test, which must succeed.
    Write("files/hello.txt", "hello");
    std::filesystem::create_directories(root / "files" / "folder.txt");
    // The link's target is not a regular file either, but the error expected below is the one
    // about leaving the root, so the place a link leads to has to be judged before the kind of
    // file.
    std::filesystem::create_symlink("/dev/zero", root / "files" / "zero.txt");
    // Opening a pipe for reading normally blocks until someone opens it for writing. A loader that
    // opened the file before checking its kind would hang here instead of failing.
    ASSERT_EQ(::mkfifo((root / "files" / "pipe.txt").c_str(), 0600), 0);
    Write("files/huge.txt", "");
    // 64 << 20 is 67108864, the limit quoted in the message, so one byte more is the smallest size
    // that must be refused. The empty file is written first because resize_file needs an existing
    // one.
    std::filesystem::resize_file(root / "files" / "huge.txt", (64u << 20) + 1);
    // The oversized file gives two lines, one under its own name and one at the field that names
    // it. The other three are refused at the field alone.
    const std::pair<const char*, const char*> cases[] = {
        // (file, error: "@" stands for the naming field, "#" for the asset's kind)
        {"huge.txt", "files/huge.txt: larger than 67108864 bytes\n@# 'files/huge.txt' has errors\n"},
        {"folder.txt", "@'files/folder.txt' is not a regular file\n"},
        {"pipe.txt", "@'files/pipe.txt' is not a regular file\n"},
        {"zero.txt", "@'files/zero.txt' leaves the content root through a symbolic link\n"},
    };
    for (const auto& [name, expected] : cases) {
        // Runs each file through both loaders, one that reads the text and one that only resolves
        // the path, because both must refuse it with the same words. Declaring field as
        // std::string also lets it be joined with + below.
        for (const std::string field : {"note", "picture"}) {
            const std::string path = std::string("files/") + name;
            Write("s.json", SceneText(R"({"components": [{"type": "Reader", ")" + field + R"(": ")" + path + R"("}]})"));
            // A new library for each round keeps anything remembered from an earlier load out of
            // the result.
            ContentLibrary library(root);
            std::vector<ContentError> errors;
            auto scene = Engine::CreateTemplateScene("s");
            EXPECT_FALSE(library.LoadScene("s.json", *scene, errors)) << path;
            std::string want = expected;
            // Every expected text must contain an "@", or replace would throw. For folder.txt and
            // note the result is "s.json: /objects/0/components/0/note: 'files/folder.txt' is not
            // a regular file", followed by a newline.
            want.replace(want.find('@'), 1, "s.json: /objects/0/components/0/" + field + ": ");
            if (const size_t kind = want.find('#'); kind != std::string::npos)
                want.replace(kind, 1, field == "note" ? "Note" : "Picture");
            // Compared whole, so an extra error or a changed order fails too. Joined ends each
            // error with a newline, hence the newline that closes every expected text.
            EXPECT_EQ(Joined(errors), want);
        }
    }
    // The counterpart to the refusals: a small regular file loads through both fields, which shows
    // that the failures above came from the files and not from Reader or its loaders.
    Write("s.json", SceneText(R"({"components": [{"type": "Reader", "note": "files/hello.txt",
                                                   "picture": "files/hello.txt"}]})"));
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("s");
    ASSERT_TRUE(library.LoadScene("s.json", *scene, errors)) << Joined(errors);
}

TEST_F(ContentTest, SymbolicLinkLeavingTheRootIsRefused) {
    // The directory lies beside the root and its name starts with the root's full name. A check
    // that merely compared the beginnings of the two path strings would take it for a part of the
    // root.
    const auto outside = root.parent_path() / (root.filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before anything loads it.
    std::ofstream(outside / "t.prefab.json") << R"({"root": {"name": "Evil"}})";
    std::filesystem::create_symlink(outside, root / "escape");
    std::filesystem::create_directories(root / "inner");
    std::ofstream(root / "inner" / "t.prefab.json") << R"({"root": {"name": "Fine"}})";
    std::filesystem::create_symlink(root / "inner", root / "alias");  // a link that stays inside is fine
    Write("s.json",
          SceneText(R"({"instance": "escape/t.prefab.json"}, {"instance": "alias/t.prefab.json"})"));
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("s");
    EXPECT_FALSE(library.LoadScene("s.json", *scene, errors));
    // Exactly one error for two instances means that the one reached through alias was accepted.
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0].ToString(),
              "s.json: /objects/0/instance: 'escape/t.prefab.json' leaves the content root through a "
              "symbolic link");
    // The fixture's destructor removes only the root, so this sibling directory has to be deleted
    // here.
    std::filesystem::remove_all(outside);
}

// Takes one list object through two refused files and then a good one. The rules are a unique
// build index, file paths inside the root, and an entry with index 0.
TEST_F(ContentTest, SceneListNeedsUniqueIndicesAndTheGameScene) {
    // Both faults sit in the second entry, so finding both shows that a repeated index doesn't
    // stop the check of the file path.
    Write("a.json", R"({"scenes": [{"buildIndex": 1, "name": "Other", "file": "o.json"},
                                   {"buildIndex": 1, "name": "Again", "file": "../x.json"}]})");
    Write("b.json", R"({"scenes": [{"buildIndex": 1, "name": "Other", "file": "o.json"}]})");
    Write("good.json",
          R"({"scenes": [{"buildIndex": 0, "name": "Game", "file": "scenes/Game.scene.json"}]})");
    ContentLibrary library(root);
    SceneList list;
    std::vector<ContentError> errors;
    EXPECT_FALSE(library.LoadSceneList("a.json", list, errors));
    const std::string all = Joined(errors);
    EXPECT_NE(all.find("a.json: /scenes/1/buildIndex: build index 1 is listed twice"), std::string::npos)
        << all;
    EXPECT_NE(all.find("a.json: /scenes/1/file: '../x.json' leaves the content root"), std::string::npos)
        << all;
    // Emptied so that the exact comparison below sees the errors of b.json alone.
    errors.clear();
    EXPECT_FALSE(library.LoadSceneList("b.json", list, errors));
    // o.json is never written, yet the missing index 0 is the sole error. Loading a list checks
    // its entries but doesn't look for the files they name, and good.json below loads on the same
    // terms.
    EXPECT_EQ(Joined(errors), "b.json: /scenes: expected a scene with build index 0 (the game scene)\n");
    errors.clear();
    ASSERT_TRUE(library.LoadSceneList("good.json", list, errors)) << Joined(errors);
    ASSERT_NE(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(0)->file, "scenes/Game.scene.json");
}

TEST_F(ContentTest, ValidateFollowsTheSceneListIntoItsScenes) {
    Write("scenes.json", R"({"scenes": [{"buildIndex": 0, "name": "Game", "file": "game.json"},
                                        {"buildIndex": 1, "name": "Gone", "file": "gone.json"}]})");
    Write("game.json", SceneText(R"({"components": [{"type": "Marker", "id": false}]})"));
    // Has none of the keys that mark a scene, a template or a scene list, and still has to pass,
    // so Validate accepts JSON of a shape it doesn't know.
    Write("notes.json", R"({"anything": [1, 2]})");
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    EXPECT_FALSE(library.Validate("scenes.json", errors));
    const std::string all = Joined(errors);
    EXPECT_NE(all.find("game.json: /objects/0/components/0/id: expected an integer"), std::string::npos)
        << all;
    EXPECT_NE(all.find("scenes.json: /scenes/1/file: file not found: 'gone.json'"), std::string::npos) << all;
    errors.clear();
    EXPECT_TRUE(library.Validate("notes.json", errors)) << Joined(errors);
}
