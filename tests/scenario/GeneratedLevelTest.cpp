// The generated levels of the campaign on the game's own content: the bot wins them headless, every
// pass through the level list builds a complete level, and the layout tool writes the same bytes
// for a seed whichever way the placement test finds its boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ScenarioRun.h"
#include "app/LevelgenTool.h"
#include "app/Registration.h"
#include "app/Validator.h"
#include "enemies/EnemyGroup.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "flow/FinishLine.h"
#include "flow/LevelManager.h"
#include "gamecore/EventManager.h"
#include "levelgen/LevelGenerator.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using scenario::SourceDir;

const char* const kGenerated[] = {"levels/Generated1.prefab.json", "levels/Generated2.prefab.json",
                                  "levels/Generated3.prefab.json"};
// Level numbers past the campaign: the first of each endless template, and a late one.
const int kEndless[] = {25, 30, 31, 36, 43, 97};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A list of the game scene's level spawner ("levels", "endlessLevels", ...), as content paths in order.
std::vector<std::string> LevelList(const char* field = "levels") {
    const json scene = json::parse(ReadFile(SourceDir() / "content" / "scenes" / "Game.scene.json"));
    for (const json& object : scene["objects"]) {
        for (const json& c : object.value("components", json::array())) {
            if (c.value("type", "") != "LevelManager")
                continue;
            std::vector<std::string> out;
            for (const json& l : c.value(field, json::array())) out.push_back(l["template"]);
            return out;
        }
    }
    return {};
}

class GeneratedLevelTest : public ::testing::Test {
protected:
    scenario::RunFolder folder{"boom-generated"};
    const fs::path& dir = folder.path;
};

// Each generated level of the campaign (all enemies killed) and the first level of every endless
// template: the finish line crossed, and no error logged on the way (a stopped build would log one).
TEST_F(GeneratedLevelTest, TheBotWinsTheGeneratedLevels) {
    const std::vector<std::string> list = LevelList();
    std::vector<int> stored(std::begin(kEndless), std::end(kEndless));
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].find("Generated") != std::string::npos)
            stored.push_back(static_cast<int>(i) + 1);
    }
    ASSERT_GE(stored.size(), std::size(kEndless) + 3) << "the campaign has generated levels";
    for (const int level : stored) {
        SCOPED_TRACE("stored level " + std::to_string(level));
        std::ofstream(dir / "data" / "prefs.json") << json{{"LevelTemporary", level}}.dump() << "\n";
        HeadlessOptions o;
        o.frames = 150 * 60;
        o.stopAtEnd = true;
        o.dataDir = (dir / "data").string();
        o.autoplay = true;
        o.traceFile = (dir / "trace.jsonl").string();
        const scenario::HeadlessResult r = scenario::RunHeadless(o);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.summary.value("result", ""), "won") << r.summary.dump();
        EXPECT_GT(r.summary.value("enemies", 0), 0) << r.summary.dump();
        // An endless level's finish line may be crossed on the way, before the last group is met.
        if (level <= static_cast<int>(list.size())) {
            EXPECT_EQ(r.summary.value("kills", -1), r.summary.value("enemies", -2)) << r.summary.dump();
        }
        std::ifstream trace(o.traceFile);
        std::string line;
        while (std::getline(trace, line)) {
            const json l = json::parse(line);
            if (l.value("event", "") == "log") {
                EXPECT_NE(l.value("level", ""), "error") << l.dump();
            }
        }
    }
}

// Sixty passes through the list (720 level numbers): every generated level has exactly one finish line, enemy groups, and
// a layout of its own.
TEST_F(GeneratedLevelTest, EveryPassBuildsACompleteLevel) {
    constexpr size_t kPasses = 60;
    RegisterAllTypes();
    ContentLibrary library(SourceDir() / "content");
    for (const char* path : kGenerated) {
        std::vector<ContentError> errors;
        const GameObject* original = library.LoadTemplate(path, errors);
        ASSERT_NE(original, nullptr) << (errors.empty() ? "" : errors[0].ToString());
        std::set<std::string> layouts;
        for (int pass = 0; pass < static_cast<int>(kPasses); ++pass) {
            SCOPED_TRACE(std::string(path) + " pass " + std::to_string(pass));
            Engine engine;
            engine.CreateEmptyScene().CreateObject("Bus").AddComponent<EventManager>();
            GameObject& level = engine.Instantiate(*original);
            auto& gen = *level.GetComponentInChildren<LevelGenerator::Scripts::LevelGenerator>();
            gen.SeedForPass(pass);
            ASSERT_NO_THROW(gen.Build());
            std::vector<FinishLine*> lines;
            std::vector<EnemyGroup*> groups;
            level.GetComponentsInChildren(lines);
            level.GetComponentsInChildren(groups);
            EXPECT_EQ(lines.size(), 1u);
            EXPECT_FALSE(groups.empty());
            std::string layout;
            for (const auto& p : gen.PlacedPieces()) layout += p.sourceTemplate->Name() + " ";
            layouts.insert(layout);
        }
        EXPECT_GT(layouts.size(), kPasses * 3 / 4) << "the passes should not repeat one layout";
    }
}

// Every level number of the campaign and of the first two hundred endless levels (161 and 191 among
// them build a layout without a finish from their first seed), placed by a spawner with
// the game scene's lists: the copy in play holds exactly one finish line and enemy groups. (A seed
// whose layout grows into itself before the finish is built again from another seed.)
TEST_F(GeneratedLevelTest, EveryLevelNumberPlacesACompleteLevel) {
    RegisterAllTypes();
    ContentLibrary library(SourceDir() / "content");
    const auto load = [&](const char* field) {
        std::vector<Ref<GameObject>> out;
        for (const std::string& path : LevelList(field)) {
            std::vector<ContentError> errors;
            const GameObject* original = library.LoadTemplate(path, errors);
            EXPECT_NE(original, nullptr) << path << ": " << (errors.empty() ? "" : errors[0].ToString());
            out.emplace_back(const_cast<GameObject*>(original));
        }
        return out;
    };
    const std::vector<Ref<GameObject>> campaign = load("levels"), endless = load("endlessLevels"),
                                       bosses = load("endlessBossLevels");
    ASSERT_GE(campaign.size(), 24u);
    ASSERT_FALSE(endless.empty());
    ASSERT_FALSE(bosses.empty());
    for (int stored = 1; stored <= static_cast<int>(campaign.size()) + 200; ++stored) {
        SCOPED_TRACE("stored level " + std::to_string(stored));
        Engine engine;
        Scene& scene = engine.CreateEmptyScene();
        scene.CreateObject("Bus").AddComponent<EventManager>();
        auto& spawner = *scene.CreateObject("LevelManager").AddComponent<LevelManager>();
        spawner.levels = campaign;
        spawner.endlessLevels = endless;
        spawner.endlessBossLevels = bosses;
        spawner.Init(stored - 1);
        GameObject* level = spawner.SpawnedLevel();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(level->ActiveSelf());
        std::vector<FinishLine*> lines;
        std::vector<EnemyGroup*> groups;
        level->GetComponentsInChildren(lines);
        level->GetComponentsInChildren(groups);
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_FALSE(groups.empty());
        EXPECT_EQ(spawner.IsBossLevel(stored), stored % 6 == 0);
    }
}

TEST_F(GeneratedLevelTest, TheLayoutToolWritesTheSameBytesEitherWay) {
    const fs::path content = ContentRoot::Default(SourceDir() / "content");
    int files = 0;
    for (const char* path : kGenerated) {
        for (const int size : {4, 15, 60}) {
            for (int seed = 1; seed <= 4; ++seed) {
                std::string bytes[3];
                for (int run = 0; run < 3; ++run) {
                    LevelgenOptions o;
                    o.templatePath = path;
                    o.seed = seed * 104729;
                    o.maxSize = size;
                    o.maxOrder = 30;
                    o.quadratic = run == 2;
                    o.jsonFile = (dir / ("layout" + std::to_string(run) + ".json")).string();
                    std::ostringstream out, err;
                    ASSERT_EQ(LevelgenTool::Run(o, content, out, err), 0) << err.str();
                    const json last = json::parse(out.str());
                    EXPECT_TRUE(last.contains("buildMs"));
                    bytes[run] = ReadFile(o.jsonFile);
                }
                ASSERT_EQ(bytes[0], bytes[1]) << path << " seed " << seed << ": two builds differ";
                ASSERT_EQ(bytes[0], bytes[2]) << path << " size " << size << " seed " << seed
                                              << ": the index and the literal scan differ";
                ++files;
            }
        }
    }
    // The layout names what was built, in placement order.
    LevelgenOptions o;
    o.seed = 77;
    o.jsonFile = (dir / "default.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(LevelgenTool::Run(o, content, out, err), 0) << err.str();
    const json layout = json::parse(ReadFile(o.jsonFile));
    EXPECT_EQ(layout["template"], kGenerated[0]) << "the first generated level of the list is the default";
    EXPECT_EQ(layout["seed"], 77);
    const json& first = layout["pieces"][0];
    EXPECT_EQ(first["kind"], "section");
    EXPECT_EQ(first["template"], "Start");
    EXPECT_EQ(first["order"], 1);
    EXPECT_EQ(first["parent"], -1);
    const json summary = json::parse(out.str());
    EXPECT_EQ(summary["sections"].get<int>() + summary["deadEnds"].get<int>(), static_cast<int>(layout["pieces"].size()));
}

TEST_F(GeneratedLevelTest, TheLayoutToolRefusesWhatItCannotBuild) {
    const fs::path content = ContentRoot::Default(SourceDir() / "content");
    struct Case {
        const char* templatePath;
        const char* message;
    };
    for (const Case& c : {Case{"levels/Level1.prefab.json", "carries no LevelGenerator"},
                          Case{"levels/Missing.prefab.json", "Missing.prefab.json"},
                          Case{"../outside.prefab.json", "outside.prefab.json"}}) {
        LevelgenOptions o;
        o.templatePath = c.templatePath;
        o.seed = 1;
        std::ostringstream out, err;
        EXPECT_EQ(LevelgenTool::Run(o, content, out, err), 1) << c.templatePath;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

// validate proves the generator's data statically and names the file and the field.
TEST_F(GeneratedLevelTest, ValidateReportsGeneratorDataThatCannotBuild) {
    const fs::path content = dir / "content";
    fs::copy(ContentRoot::Default(SourceDir() / "content"), content, fs::copy_options::recursive);
    const fs::path level = content / "levels" / "Generated1.prefab.json";
    json data = json::parse(ReadFile(level));
    json& gen = data["root"]["components"][0];  // swapped below
    ASSERT_EQ(gen["type"], "LevelGenerator");
    gen["DeadEnds"] = json::array();
    gen["InitialSectionTags"] = {"start", "nowhere"};
    // The level first: it would gather its groups before the layout exists.
    std::swap(data["root"]["components"][0], data["root"]["components"][1]);
    std::ofstream(level) << data.dump(1);
    std::ostringstream out, err;
    EXPECT_EQ(Validator::Run({level.string()}, content, out, err), 1);
    const std::string file = level.string() + ": /root/components/1/";
    EXPECT_NE(err.str().find(level.string() + ": /root/components/1: the LevelGenerator must be a component"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find(file + "DeadEnds: DeadEnds is empty"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(file + "InitialSectionTags/1: InitialSectionTags requests the tag 'nowhere'"),
              std::string::npos)
        << err.str();
}

}  // namespace
