// The layout tool: find the level template, build its generator with the command line's overrides,
// then write the layout as JSON and as a top-down map.
#include "app/LevelgenTool.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/LayoutMap.h"
#include "app/OutputFiles.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "gamecore/EventManager.h"
#include "levelgen/LevelGenerator.h"

namespace {

namespace LG = LevelGenerator::Scripts;
using json = nlohmann::ordered_json;  // the layout's keys in their documented order

void Report(const std::vector<ContentError>& errors, std::ostream& err) {
    for (const ContentError& e : errors) err << e.ToString() << "\n";
}

// The first entry of the game scene's level list whose template carries a generator.
std::string DefaultTemplate(ContentLibrary& library, std::ostream& err) {
    std::vector<ContentError> errors;
    SceneList list;
    if (!library.LoadSceneList("scenes.json", list, errors)) {
        Report(errors, err);
        return "";
    }
    for (const SceneListEntry& entry : list.entries) {
        if (entry.buildIndex != 0)
            continue;
        std::string what;
        // A path that does not resolve becomes an empty one, so the stream fails to open and the
        // parse, told not to throw, returns a discarded value. That case and broken JSON thus
        // share the check below.
        const auto file = library.Root().Resolve(entry.file, what);
        std::ifstream in(file ? *file : std::filesystem::path());
        const json scene = json::parse(in, nullptr, false);
        // Leaves the entry loop altogether, so no later entry is tried and the message at the end
        // is written.
        if (scene.is_discarded() || !scene.contains("objects"))
            break;
        for (const json& object : scene["objects"]) {
            for (const json& component : object.value("components", json::array())) {
                if (component.value("type", "") != "LevelManager")
                    continue;
                for (const json& level : component.value("levels", json::array())) {
                    const std::string path = level.value("template", "");
                    GameObject* root = path.empty() ? nullptr : library.LoadTemplate(path, errors);
                    // Levels are tried in list order; one without a template path, or whose
                    // template does not load, is passed over.
                    if (root && root->GetComponentInChildren<LG::LevelGenerator>(true))
                        return path;
                }
            }
        }
    }
    err << "levelgen: no level template of the game scene carries a LevelGenerator; name one\n";
    return "";
}

// Describes the level as built, with pieces in the generator's own order. The limits are read from
// the generator rather than the options, so the template's values appear where the command line
// gave none. A level without pieces yields an empty array, not null.
json Layout(const std::string& templatePath, const LG::LevelGenerator& gen) {
    json pieces = json::array();
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) {
        json piece = {{"kind", p.isDeadEnd ? "deadEnd" : "section"},
                      {"template", p.sourceTemplate ? p.sourceTemplate->Name() : ""}};
        if (!p.isDeadEnd)
            piece["order"] = p.order;
        piece["parent"] = p.parent;
        const glm::vec3 lo = p.box.Min(), hi = p.box.Max();
        // The inner lists start with numbers, not strings, so the JSON library makes an array of
        // two corners, lowest first, instead of an object. A piece without a box gets null.
        piece["bounds"] = p.hasBox ? json{{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}} : json(nullptr);
        pieces.push_back(std::move(piece));
    }
    return {{"template", templatePath},
            {"seed", gen.Seed},
            {"maxLevelSize", gen.MaxLevelSize},
            {"maxAllowedOrder", gen.MaxAllowedOrder},
            {"pieces", std::move(pieces)}};
}

bool WriteText(const std::string& file, const std::string& text, std::ostream& err) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // noticed too. A failed open also leaves the stream in the failed state.
    out.close();
    if (!out) {
        err << file << ": cannot write the layout\n";
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 on success, 2 when an output would overwrite the template, and 1 when no usable
// template is found, the build throws or a file cannot be written. The steps run in that order of
// need: outputs are checked before the template is loaded, and files are written after the build
// has finished.
int LevelgenTool::Run(const LevelgenOptions& options, const std::filesystem::path& contentRoot, std::ostream& out,
                      std::ostream& err) {
    RegisterAllTypes();
    ContentLibrary library(contentRoot);
    const std::string templatePath = options.templatePath.empty() ? DefaultTemplate(library, err) : options.templatePath;
    if (templatePath.empty())
        return 1;
    // An output on the template itself would destroy the content it was built from.
    std::string what;
    // A template path that does not resolve skips the clash test and goes on to the load below.
    // Empty output names mean that the file was not asked for.
    if (const auto file = library.Root().Resolve(templatePath, what)) {
        std::vector<OutputFiles::Named> outputs;
        if (!options.jsonFile.empty())
            outputs.push_back({"--json", options.jsonFile});
        if (!options.pngFile.empty())
            outputs.push_back({"--png", options.pngFile});
        if (const std::string clash = OutputFiles::Clash({{"the level template", file->string()}}, outputs);
            !clash.empty()) {
            err << "levelgen: " << clash << "\n";
            return 2;
        }
    }
    std::vector<ContentError> errors;
    GameObject* original = library.LoadTemplate(templatePath, errors);
    if (!original) {
        Report(errors, err);
        return 1;
    }
    // The same search is repeated on the copy further down and its result dereferenced unchecked,
    // so this test must stay ahead of it.
    if (!original->GetComponentInChildren<LG::LevelGenerator>(true)) {
        err << templatePath << ": the template carries no LevelGenerator\n";
        return 1;
    }
    Engine engine;
    Scene& scene = engine.CreateEmptyScene("Levelgen");
    // The level's enemies sign up with the bus when they are placed.
    scene.CreateObject("EventManager").AddComponent<EventManager>();
    // The copy is never ticked: its generator builds here, by hand, and nothing else runs.
    GameObject& level = engine.Instantiate(*original);
    LG::LevelGenerator& gen = *level.GetComponentInChildren<LG::LevelGenerator>(true);
    // Overrides go to the copy, not to the loaded template, and must be set before Build. The seed
    // is replaced in every run; the two limits change when an option is present, so a given 0
    // counts as a value.
    gen.Seed = options.seed;
    if (options.maxSize)
        gen.MaxLevelSize = *options.maxSize;
    if (options.maxOrder)
        gen.MaxAllowedOrder = *options.maxOrder;
    gen.placementTest = options.quadratic ? LG::PlacementTest::Quadratic : LG::PlacementTest::Indexed;

    // The clock covers Build alone, leaving out loading, copying and writing the files.
    const auto start = std::chrono::steady_clock::now();
    try {
        gen.Build();
    } catch (const std::exception& e) {
        err << templatePath << ": the level build stopped: " << e.what() << "\n";
        return 1;
    }
    const double buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    // The JSON goes first, so when the map then fails the layout file is already on disk although
    // the result is 1.
    if (!options.jsonFile.empty() && !WriteText(options.jsonFile, Layout(templatePath, gen).dump(1) + "\n", err))
        return 1;
    if (!options.pngFile.empty() && !LayoutMap::Write(gen, options.pngFile, err))
        return 1;
    int sections = 0, deadEnds = 0;
    // The conditional picks which of the two counters is incremented, so each piece is counted
    // once.
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) (p.isDeadEnd ? deadEnds : sections)++;
    out << json{{"sections", sections}, {"deadEnds", deadEnds}, {"buildMs", buildMs}}.dump() << "\n";
    return 0;
}
