#pragma once
// Section and dead-end templates built in code, and a generator that uses them.
//
// A section's root is its entry (where it is attached); it extends along its own +Z. The footprint
// box of a tile is 0.1 short of the 8 × 8 tile on every side, so that neighbours on the grid never
// touch. Exit spots: forward (0, 0, 8), left (−4, 0, 4) turned −90°, right (4, 0, 4) turned 90°.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "levelgen/AdvancedExit.h"
#include "levelgen/Bounds.h"
#include "levelgen/DeadEnd.h"
#include "levelgen/Exits.h"
#include "levelgen/LevelBuildException.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/RandomService.h"
#include "levelgen/Section.h"

namespace Kit {

namespace LG = LevelGenerator::Scripts;

struct Spot {
    Spot(glm::vec3 at, float turn = 0.0f, std::vector<std::string> advanced = {}, bool isActive = true)
        : position(at), yaw(turn), advancedTags(std::move(advanced)), active(isActive) {}
    glm::vec3 position;
    float yaw;
    std::vector<std::string> advancedTags;  // non-empty: the spot carries an AdvancedExit
    bool active;
};

inline const Spot kForward{{0, 0, 8}, 0};
inline const Spot kLeft{{-4, 0, 4}, -90};
inline const Spot kRight{{4, 0, 4}, 90};

struct Box {
    glm::vec3 center{0, 0.5f, 4};
    glm::vec3 size{7.8f, 1, 7.8f};
};

// Probes the random stream: the next draw seen through a wide range.
inline int32_t Probe() {
    return LG::Helpers::RandomService::GetRandom(0, 1 << 30);
}

// How many draws were made since SetSeed(seed), judged from the stream's next value.
inline int DrawsSince(int32_t seed, int32_t probe) {
    for (int k = 0; k < 5000; ++k) {
        LG::Helpers::RandomService::SetSeed(seed);
        for (int i = 0; i < k; ++i) Probe();
        if (Probe() == probe)
            return k;
    }
    return -1;
}

class GeneratorTest : public ::testing::Test {
protected:
    GeneratorTest() { engine.CreateEmptyScene(); }

    LG::Section& AddSection(const std::string& name, std::vector<std::string> tags, std::vector<std::string> creates,
                            const std::vector<Spot>& spots, Box box = {}, int deadEndChance = 0) {
        GameObject& root = templates->CreateObject(name);
        auto* section = root.AddComponent<LG::Section>();
        section->Tags = std::move(tags);
        section->CreatesTags = std::move(creates);
        section->DeadEndChance = deadEndChance;
        GameObject& exits = templates->CreateObject("Exits", &root.transform());
        section->Exits = exits.AddComponent<LG::Exits>();
        for (size_t i = 0; i < spots.size(); ++i) {
            GameObject& spot = templates->CreateObject("Exit" + std::to_string(i), &exits.transform());
            spot.transform().SetLocalPosition(spots[i].position);
            spot.transform().SetLocalEulerAngles({0, spots[i].yaw, 0});
            if (!spots[i].advancedTags.empty())
                spot.AddComponent<LG::AdvancedExit>()->CreatesTags = spots[i].advancedTags;
            spot.SetActive(spots[i].active);
        }
        section->Bounds = &AddBounds(root, box);
        return *section;
    }

    // A "Bounds" child of root holding one footprint box.
    LG::Bounds& AddBounds(GameObject& root, const Box& box) {
        GameObject& bounds = templates->CreateObject("Bounds", &root.transform());
        auto* collider = bounds.AddComponent<BoxCollider>();
        collider->center = box.center;
        collider->size = box.size;
        return *bounds.AddComponent<LG::Bounds>();
    }

    // A cap across the opening, inside the parent's tile.
    LG::DeadEnd& AddDeadEnd(const std::string& name, Box box = {{0, 0.5f, -0.3f}, {6, 1, 0.2f}}) {
        GameObject& root = templates->CreateObject(name);
        auto* deadEnd = root.AddComponent<LG::DeadEnd>();
        deadEnd->Bounds = &AddBounds(root, box);
        return *deadEnd;
    }

    LG::LevelGenerator& MakeGenerator(int seed, int maxSize, int maxOrder, std::vector<std::string> initialTags) {
        GameObject& level = engine.CreateObject("Level" + std::to_string(++generators));
        // No frame is ticked, so Start never runs: the test calls Build itself.
        auto* gen = level.AddComponent<LG::LevelGenerator>();
        gen->Seed = seed;
        gen->MaxLevelSize = maxSize;
        gen->MaxAllowedOrder = maxOrder;
        gen->InitialSectionTags = std::move(initialTags);
        for (GameObject* root : templates->RootObjects()) {
            if (auto* s = root->GetComponent<LG::Section>())
                gen->Sections.emplace_back(s);
            if (auto* d = root->GetComponent<LG::DeadEnd>())
                gen->DeadEnds.emplace_back(d);
        }
        return *gen;
    }

    static std::string NameOf(const LG::PlacedPiece& p) { return p.sourceTemplate ? p.sourceTemplate->Name() : "?"; }

    static int Count(const LG::LevelGenerator& gen, bool deadEnds) {
        int n = 0;
        for (const LG::PlacedPiece& p : gen.PlacedPieces()) n += p.isDeadEnd == deadEnds;
        return n;
    }

    // A printable layout: one line per piece, for exact comparisons.
    static std::string Layout(const LG::LevelGenerator& gen) {
        std::string out;
        char line[256];
        for (const LG::PlacedPiece& p : gen.PlacedPieces()) {
            const glm::vec3 lo = p.box.Min(), hi = p.box.Max();
            std::snprintf(line, sizeof line, "%s %s o%d p%d [%.3f %.3f %.3f][%.3f %.3f %.3f]\n",
                          p.isDeadEnd ? "D" : "S", NameOf(p).c_str(), p.order, p.parent, lo.x, lo.y, lo.z, hi.x,
                          hi.y, hi.z);
            out += line;
        }
        return out;
    }

    Engine engine;
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Kit");
    int generators = 0;
};

}  // namespace Kit
