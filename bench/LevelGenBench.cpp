// Level generation by size: the whole build of a level of 1,000, 5,000 and 20,000 sections, with the
// placement test's grid index and with the literal scan of every registered collider, the two
// timed in one run so that their ratio is measured on the same machine state.
//
//   build/bench/bench_LevelGenBench --benchmark_counters_tabular=true
//   (the 20,000-section ratio run alone takes several minutes: the literal scan grows with the square)
//
// The kit is built in code: one-tile corridors, turns and three-way crossings on a 16-unit grid, so
// that the level keeps growing outwards and rejected candidates are common (a tree on a grid runs
// into itself). MaxAllowedOrder (5,000) bounds the recursion and lets the tree reach every size asked
// for; the "sections" counter is what the build placed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "levelgen/Bounds.h"
#include "levelgen/DeadEnd.h"
#include "levelgen/Exits.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/Section.h"

namespace {

namespace LG = LevelGenerator::Scripts;

struct Spot {
    glm::vec3 at;
    float yaw;
};

class Kit {
public:
    Kit() {
        Add("Corridor", {{{0, 0, 16}, 0}});
        Add("Left", {{{-8, 0, 8}, -90}});
        Add("Right", {{{8, 0, 8}, 90}});
        Add("Cross", {{{0, 0, 16}, 0}, {{-8, 0, 8}, -90}, {{8, 0, 8}, 90}});
        GameObject& cap = templates->CreateObject("Cap");
        auto* deadEnd = cap.AddComponent<LG::DeadEnd>();
        GameObject& bounds = templates->CreateObject("Bounds", &cap.transform());
        deadEnd->Bounds = bounds.AddComponent<LG::Bounds>();
        auto* box = bounds.AddComponent<BoxCollider>();
        box->center = {0, 1, -0.5f};
        box->size = {15.5f, 2, 0.5f};
        deadEnds.emplace_back(deadEnd);
    }

    // A fresh engine and level; returns the sections placed and the build's seconds.
    std::pair<int, double> Build(int size, LG::PlacementTest test, int seed) const {
        Engine engine;
        engine.CreateEmptyScene();
        GameObject& level = engine.CreateObject("Level");
        auto* gen = level.AddComponent<LG::LevelGenerator>();
        gen->Seed = seed;
        gen->MaxLevelSize = size;
        gen->MaxAllowedOrder = 5000;
        gen->InitialSectionTags = {"path"};
        gen->Sections = sections;
        gen->DeadEnds = deadEnds;
        gen->placementTest = test;
        const auto start = std::chrono::steady_clock::now();
        gen->Build();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return {static_cast<int>(gen->RegisteredSections().size()), seconds};
    }

private:
    void Add(const std::string& name, const std::vector<Spot>& spots) {
        GameObject& root = templates->CreateObject(name);
        auto* section = root.AddComponent<LG::Section>();
        section->Tags = {"path"};
        section->CreatesTags = {"path"};
        GameObject& exits = templates->CreateObject("Exits", &root.transform());
        section->Exits = exits.AddComponent<LG::Exits>();
        for (const Spot& s : spots) {
            GameObject& spot = templates->CreateObject("Exit", &exits.transform());
            spot.transform().SetLocalPosition(s.at);
            spot.transform().SetLocalEulerAngles({0, s.yaw, 0});
        }
        GameObject& bounds = templates->CreateObject("Bounds", &root.transform());
        section->Bounds = bounds.AddComponent<LG::Bounds>();
        auto* box = bounds.AddComponent<BoxCollider>();
        box->center = {0, 1, 8};
        box->size = {15.5f, 2, 15.5f};
        sections.emplace_back(section);
    }

    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Kit");
    std::vector<Ref<LG::Section>> sections;
    std::vector<Ref<LG::DeadEnd>> deadEnds;
};

const Kit& TheKit() {
    static const Kit kit;
    return kit;
}

void Build(benchmark::State& state, LG::PlacementTest test) {
    const int size = static_cast<int>(state.range(0));
    int placed = 0;
    for (auto _ : state) {
        const auto [sections, seconds] = TheKit().Build(size, test, 1234);
        placed = sections;
        state.SetIterationTime(seconds);
    }
    state.counters["sections"] = placed;
    state.SetComplexityN(placed);
}

void BM_BuildIndexed(benchmark::State& state) {
    Build(state, LG::PlacementTest::Indexed);
}
void BM_BuildQuadratic(benchmark::State& state) {
    Build(state, LG::PlacementTest::Quadratic);
}

// Both ways in one iteration: their times and the ratio, on the same machine state.
void BM_QuadraticOverIndexed(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    double quadratic = 0, indexed = 0;
    int placed = 0;
    for (auto _ : state) {
        const auto q = TheKit().Build(size, LG::PlacementTest::Quadratic, 1234);
        const auto i = TheKit().Build(size, LG::PlacementTest::Indexed, 1234);
        quadratic = q.second;
        indexed = i.second;
        placed = i.first;
        state.SetIterationTime(q.second + i.second);
    }
    state.counters["sections"] = placed;
    state.counters["quadratic_ms"] = quadratic * 1e3;
    state.counters["indexed_ms"] = indexed * 1e3;
    state.counters["ratio"] = indexed > 0 ? quadratic / indexed : 0;
}

}  // namespace

// The fits state the expected growth (linear with the index, square with the scan); their RMS says
// how well the measured times follow it.
BENCHMARK(BM_BuildIndexed)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// The literal scan at 20,000 takes minutes; its 20,000 is measured once, in the ratio run.
BENCHMARK(BM_BuildQuadratic)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Complexity(benchmark::oNSquared);
BENCHMARK(BM_QuadraticOverIndexed)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(1);
