// The placement test, by the literal scan and by the index: inclusive box overlap against every
// registered collider but the parent's, only the candidate's first collider; and the two giving the
// same layouts.
#include <gtest/gtest.h>

#include "GeneratorKit.h"

namespace {

using namespace Kit;

class PlacementTest : public GeneratorTest, public ::testing::WithParamInterface<LG::PlacementTest> {
protected:
    // An object with a Bounds whose one box spans [min, max] in the world.
    LG::Bounds& Piece(const std::string& name, glm::vec3 min, glm::vec3 max) {
        GameObject& go = engine.CreateObject(name);
        auto* bounds = go.AddComponent<LG::Bounds>();
        auto* box = go.AddComponent<BoxCollider>();
        box->center = (min + max) * 0.5f;
        box->size = max - min;
        return *bounds;
    }
};

TEST_P(PlacementTest, TouchingCountsAsOverlapExceptWithTheParent) {
    LG::LevelGenerator& gen = MakeGenerator(1, 10, 10, {});
    gen.placementTest = GetParam();
    // The parent and a neighbour as registered sections, a dead end as registered colliders.
    GameObject& parentObject = engine.CreateObject("Parent");
    auto* parent = parentObject.AddComponent<LG::Section>();
    parent->Bounds = &Piece("ParentBounds", {0, 0, 0}, {8, 1, 8});
    gen.RegisterNewSection(*parent);
    GameObject& neighbourObject = engine.CreateObject("Neighbour");
    auto* neighbour = neighbourObject.AddComponent<LG::Section>();
    neighbour->Bounds = &Piece("NeighbourBounds", {20, 0, 0}, {28, 1, 8});
    gen.RegisterNewSection(*neighbour);
    gen.RegistrerNewDeadEnd(Piece("Cap", {0, 0, 30}, {8, 1, 31}).Colliders());

    struct Case {
        const char* what;
        glm::vec3 min, max;
        bool valid;
    };
    const Case cases[] = {
        {"clear of everything", {10, 0, 0}, {18, 1, 8}, true},
        {"a hair from the neighbour", {11.999f, 0, 0}, {19.999f, 1, 8}, true},
        {"touching the neighbour's face", {12, 0, 0}, {20, 1, 8}, false},
        {"touching the neighbour's edge", {12, 1, 8}, {20, 2, 16}, false},
        {"touching the neighbour's corner", {28, 1, 8}, {30, 2, 10}, false},
        {"inside the neighbour", {22, 0, 2}, {24, 1, 4}, false},
        {"touching the parent", {0, 0, 8}, {8, 1, 16}, true},
        {"overlapping the parent", {4, 0, 4}, {12, 1, 12}, true},
        {"touching the dead end", {0, 0, 22}, {8, 1, 30}, false},
        {"across the dead end", {2, 0, 29}, {4, 1, 40}, false},
    };
    for (const Case& c : cases) {
        LG::Bounds& candidate = Piece(std::string("Candidate ") + c.what, c.min, c.max);
        EXPECT_EQ(gen.IsSectionValid(candidate, *parent->Bounds), c.valid) << c.what;
    }
    // Only the candidate's first collider is tested: a second one inside the neighbour is ignored.
    LG::Bounds& twoBoxes = Piece("TwoBoxes", {10, 0, 0}, {18, 1, 8});
    GameObject& second = engine.CreateObject("Second", &twoBoxes.transform());
    second.AddComponent<BoxCollider>()->center = {24, 0.5f, 4};
    EXPECT_TRUE(gen.IsSectionValid(twoBoxes, *parent->Bounds));
    // A colliderless candidate cannot be tested.
    GameObject& empty = engine.CreateObject("Empty");
    EXPECT_THROW(gen.IsSectionValid(*empty.AddComponent<LG::Bounds>(), *parent->Bounds),
                 LG::Exceptions::LevelBuildException);
}

INSTANTIATE_TEST_SUITE_P(BothWays, PlacementTest,
                         ::testing::Values(LG::PlacementTest::Indexed, LG::PlacementTest::Quadratic));

class IndexedPlacementTest : public GeneratorTest {
protected:
    void SetUp() override {
        // A kit on the 8-unit grid whose pieces often collide: turns, forks, a 2 × 2 arena, and a
        // dead end that sticks out of its opening.
        AddSection("Corridor", {"path"}, {"path", "room"}, {kForward}, {}, 5);
        AddSection("Left", {"path"}, {"path"}, {kLeft});
        AddSection("Right", {"path"}, {"path"}, {kRight});
        AddSection("Tee", {"path", "fork"}, {"path", "room"}, {kLeft, kRight});
        AddSection("Cross", {"fork"}, {"path", "fork"}, {kForward, kLeft, kRight}, {}, 10);
        AddSection("Arena", {"room"}, {"path"}, {{{0, 0, 16}, 0}, {{8, 0, 8}, 90}},
                   {{0, 0.5f, 8}, {15.8f, 1, 15.8f}});
        AddDeadEnd("Cap");
        AddDeadEnd("Stub", {{0, 0.5f, 1}, {4, 1, 2}});
    }
};

TEST_F(IndexedPlacementTest, GivesTheLiteralScansLayoutsAndDraws) {
    int rejectedSomewhere = 0;
    for (const int size : {3, 12, 40, 150}) {
        for (int seed = 1; seed <= 25; ++seed) {
            std::string layouts[2];
            int32_t probes[2];
            for (int mode = 0; mode < 2; ++mode) {
                LG::LevelGenerator& gen = MakeGenerator(seed * 7919, size, 14, {"fork"});
                gen.placementTest = mode ? LG::PlacementTest::Quadratic : LG::PlacementTest::Indexed;
                gen.Build();
                layouts[mode] = Layout(gen);
                probes[mode] = Probe();
                rejectedSomewhere += Count(gen, true) > 0;
            }
            ASSERT_EQ(layouts[0], layouts[1]) << "size " << size << " seed " << seed;
            EXPECT_EQ(probes[0], probes[1]);
        }
    }
    EXPECT_GT(rejectedSomewhere, 0);
}

}  // namespace
