// Content loading: a scene of N template instances (each with a child, overrides and references),
// loaded cold (a fresh library: parse, trial build, real build) and again (cached, one build), plus
// the cost of one trace watch line.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TraceWriter.h"
#include "engine/core/Core.h"

namespace {

// A component with plain values and two references, so that each instance gives the loader
// something to override and resolve. MakeContent writes a template and a scene that use it into a
// temporary folder; each benchmark loads that scene through a ContentLibrary and deletes the
// folder after its timed loop.
class Tagged final : public Component {
public:
    int id = 0;
    float speed = 1.0f;
    glm::vec3 offset{0.0f};
    Ref<GameObject> target;
    Ref<Tagged> partner;
    // These strings are the keys used by the JSON in MakeContent, so a renamed key must change in
    // both places.
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("id", id);
        v.Field("speed", speed);
        v.Field("offset", offset);
        v.Field("target", target);
        v.Field("partner", partner);
    }
};

std::filesystem::path MakeContent(int instances) {
    static bool registered = false;
    // MakeContent runs for every benchmark and size, but the registry is global, so only the first
    // call registers the type.
    if (!registered)
        ComponentRegistry::Global().Register<Tagged>("Tagged");
    registered = true;
    const auto root = std::filesystem::temp_directory_path() /
                      ("boom-bench-" + std::to_string(::getpid()) + "-" + std::to_string(instances));
    std::filesystem::create_directories(root);
    // The temporary stream closes at the end of the statement, so the file is written out before a
    // load. The references cross: Unit's partner is on its child Arm, and Arm's target is Unit.
    std::ofstream(root / "unit.prefab.json") << R"({"root": {"name": "Unit",
        "components": [{"type": "Tagged", "partner": {"ref": "Unit/Arm", "component": "Tagged"}}],
        "children": [{"name": "Arm", "components": [{"type": "Tagged", "target": {"ref": "Unit"}}]}]}})";
    std::ostringstream scene;
    // Anchor has no trailing comma, so each instance can begin with one. Instance 3 becomes U3 at
    // x = 3 with id 3 and Anchor as target, and its Arm gets speed 2 instead of 1.
    scene << R"({"objects": [{"name": "Anchor"})";
    for (int i = 0; i < instances; ++i) {
        scene
            << R"(, {"instance": "unit.prefab.json", "name": "U)" << i << R"(", "transform": {"position": [)"
            << i << R"(, 0, 0]}, "overrides": [{"components": {"Tagged": {"id": )" << i
            << R"(, "target": {"ref": "Anchor"}}}}, {"path": "Arm", "components": {"Tagged": {"speed": 2}}}]})";
    }
    scene << "]}";
    std::ofstream(root / "scene.json") << scene.str();
    return root;
}

void BM_LoadSceneCold(benchmark::State& state) {
    const auto root = MakeContent(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Declared inside the timed loop so that no pass reuses an earlier cache; its construction
        // and destruction are timed too.
        ContentLibrary library(root);
        std::vector<ContentError> errors;
        auto scene = Engine::CreateTemplateScene("bench");
        if (!library.LoadScene("scene.json", *scene, errors))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene->ObjectCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadSceneCold)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadSceneAgain(benchmark::State& state) {
    const auto root = MakeContent(static_cast<int>(state.range(0)));
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    {
        // Untimed load that fills the library's cache; the block destroys this scene before timing
        // starts.
        auto first = Engine::CreateTemplateScene("first");
        library.LoadScene("scene.json", *first, errors);
    }
    for (auto _ : state) {
        auto scene = Engine::CreateTemplateScene("bench");
        if (!library.LoadScene("scene.json", *scene, errors))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene->ObjectCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadSceneAgain)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TraceWatchLine(benchmark::State& state) {
    const auto root = MakeContent(1);
    ContentLibrary library(root);
    std::vector<ContentError> errors;
    auto scene = Engine::CreateTemplateScene("bench");
    library.LoadScene("scene.json", *scene, errors);
    // An in-memory stream keeps disk writes out of the measured time.
    std::ostringstream sink;
    TraceWriter writer(sink);
    const std::vector<std::string> names{"U0"};
    for (auto _ : state) {
        writer.WriteWatch(scene.get(), names);
        sink.str("");
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_TraceWatchLine);

}  // namespace
