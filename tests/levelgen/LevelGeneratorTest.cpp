// The generator: seed handling, rule integrity, size and depth limits, depth-first growth, forcing
// and excluding tags, rule counting, the draws each step costs and the final clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GeneratorKit.h"
#include "engine/core/Log.h"
#include "levelgen/InvalidRuleDeclarationException.h"
#include "levelgen/LevelBuildException.h"

namespace {

using namespace Kit;
using LG::Structure::TagRule;

class LevelGeneratorTest : public GeneratorTest {};

// Draws and pieces of small builds: every exit costs its roll, its template choice (two draws) or
// its dead end (one), and nothing else draws.
TEST_F(LevelGeneratorTest, EachStepCostsItsDraws) {
    struct Case {
        const char* what;
        int maxSize, maxOrder, deadEndChance;
        bool terminalStart;
        int draws, sections, deadEnds, levelSize;
    };
    const Case cases[] = {
        // start: 2 draws (tag, template); three exits capped for size: 1 each
        {"MaxLevelSize 1", 1, 10, 0, false, 5, 1, 3, 0},
        {"MaxLevelSize 0", 0, 10, 0, false, 5, 1, 3, -1},
        {"MaxLevelSize -3", -3, 10, 0, false, 5, 1, 3, -4},
        {"MaxAllowedOrder 1", 10, 1, 0, false, 5, 1, 3, 9},
        {"MaxAllowedOrder 0", 10, 0, 0, false, 5, 1, 3, 9},
        // three exits each rolled (1) and capped (1)
        {"DeadEndChance 100", 10, 10, 100, false, 8, 1, 3, 9},
        // an empty CreatesTags leaves the exits bare and draws nothing
        {"terminal start", 10, 10, 0, true, 2, 1, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        templates = Engine::CreateTemplateScene("Kit");
        AddSection("Cross", {"cross"}, c.terminalStart ? std::vector<std::string>{} : std::vector<std::string>{"cross"},
                   {kForward, kLeft, kRight}, {}, c.deadEndChance);
        AddDeadEnd("Cap");
        LG::LevelGenerator& gen = MakeGenerator(700, c.maxSize, c.maxOrder, {"cross"});
        gen.Build();
        EXPECT_EQ(DrawsSince(700, Probe()), c.draws);
        EXPECT_EQ(Count(gen, false), c.sections);
        EXPECT_EQ(Count(gen, true), c.deadEnds);
        EXPECT_EQ(gen.LevelSize(), c.levelSize);
    }
}

TEST_F(LevelGeneratorTest, ADepthLimitOfThreeStopsAtOrderThree) {
    AddSection("Corridor", {"c"}, {"c"}, {kForward});
    AddDeadEnd("Cap");
    LG::LevelGenerator& gen = MakeGenerator(5, 10, 3, {"c"});
    gen.Build();
    // start 2; two grown exits 1 + 2 each; the order-3 section caps without a roll: 1
    EXPECT_EQ(DrawsSince(5, Probe()), 2 + 3 + 3 + 1);
    EXPECT_EQ(Layout(gen),
              "S Corridor o1 p-1 [-3.900 0.000 0.100][3.900 1.000 7.900]\n"
              "S Corridor o2 p0 [-3.900 0.000 8.100][3.900 1.000 15.900]\n"
              "S Corridor o3 p1 [-3.900 0.000 16.100][3.900 1.000 23.900]\n"
              "D Cap o0 p2 [-3.000 0.000 23.600][3.000 1.000 23.800]\n");
}

TEST_F(LevelGeneratorTest, GrowthIsDepthFirst) {
    // A fork whose forward branch is a long corridor: with a budget of 4 it takes everything, and the
    // fork's right exit, handled after the whole branch, is capped.
    AddSection("Fork", {"fork"}, {"c"}, {kForward, kRight});
    AddSection("Corridor", {"c"}, {"c"}, {kForward});
    AddDeadEnd("Cap");
    LG::LevelGenerator& gen = MakeGenerator(21, 4, 100, {"fork"});
    gen.Build();
    const std::vector<LG::PlacedPiece>& pieces = gen.PlacedPieces();
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(NameOf(pieces[0]), "Fork");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(pieces[i].isDeadEnd);
        EXPECT_EQ(pieces[i].parent, i - 1);
        EXPECT_EQ(pieces[i].order, i + 1);
    }
    EXPECT_TRUE(pieces[4].isDeadEnd);
    EXPECT_EQ(pieces[4].parent, 3) << "the end of the branch is capped first";
    EXPECT_TRUE(pieces[5].isDeadEnd);
    EXPECT_EQ(pieces[5].parent, 0) << "then the fork's second exit";
    EXPECT_EQ(gen.LevelSize(), 0);
}

TEST_F(LevelGeneratorTest, SeedZeroRecordsTheServiceSeedWithoutReseeding) {
    AddSection("Corridor", {"c"}, {"c"}, {kForward});
    AddDeadEnd("Cap");
    LG::Helpers::RandomService::SetSeed(808);
    Probe();  // an earlier user of the stream
    LG::LevelGenerator& gen = MakeGenerator(0, 3, 10, {"c"});
    gen.Build();
    EXPECT_EQ(gen.Seed, 808);
    // The build continued the stream after the earlier draw instead of restarting it.
    EXPECT_EQ(DrawsSince(808, Probe()), 1 + 2 + 3 + 3 + 1);
    // Fed back as a seed, the recorded value rebuilds a layout from the stream's start.
    LG::LevelGenerator& again = MakeGenerator(gen.Seed, 3, 10, {"c"});
    again.Build();
    EXPECT_EQ(DrawsSince(808, Probe()), 2 + 3 + 3 + 1);
}

TEST_F(LevelGeneratorTest, EachPassThroughTheLevelListGetsASeedOfItsOwn) {
    LG::LevelGenerator& gen = MakeGenerator(1301, 1, 1, {});
    gen.SeedForPass(0);
    EXPECT_EQ(gen.Seed, 1301) << "the first pass keeps the designer's seed";
    std::set<int> seeds;
    for (int pass = 1; pass <= 200; ++pass) {
        LG::LevelGenerator& later = MakeGenerator(1301, 1, 1, {});
        later.SeedForPass(pass);
        EXPECT_NE(later.Seed, 0);
        seeds.insert(later.Seed);
    }
    EXPECT_EQ(seeds.size(), 200u);
    EXPECT_FALSE(seeds.contains(1301));
    LG::LevelGenerator& unseeded = MakeGenerator(0, 1, 1, {});
    unseeded.SeedForPass(3);
    EXPECT_EQ(unseeded.Seed, 0) << "seed 0 keeps meaning: the random service's own seed";
}

TEST_F(LevelGeneratorTest, DuplicateRuleTagsThrowBeforeAnySectionExists) {
    AddSection("Corridor", {"c"}, {"c"}, {kForward});
    AddDeadEnd("Cap");
    LG::LevelGenerator& gen = MakeGenerator(3, 10, 10, {"c"});
    gen.SpecialRules = {TagRule("arena", 1, 2), TagRule("c", 0, 9), TagRule("arena", 0, 1)};
    EXPECT_THROW(gen.Build(), LG::Exceptions::InvalidRuleDeclarationException);
    EXPECT_TRUE(gen.PlacedPieces().empty());
    EXPECT_TRUE(gen.transform().Children().empty());
    EXPECT_EQ(gen.LevelSize(), 0);
    // Case matters: "Arena" and "arena" are two tags.
    LG::LevelGenerator& other = MakeGenerator(3, 2, 10, {"c"});
    other.SpecialRules = {TagRule("arena", 0, 2), TagRule("Arena", 0, 1)};
    EXPECT_NO_THROW(other.Build());
}

TEST_F(LevelGeneratorTest, StartLogsAStoppedBuildInsteadOfThrowing) {
    AddSection("Corridor", {"c"}, {"c"}, {kForward});
    LG::LevelGenerator& gen = MakeGenerator(3, 10, 10, {"c"});  // no dead ends
    std::vector<std::string> errors;
    struct Sink final : LogSink {
        std::vector<std::string>* out;
        void Write(LogLevel level, std::string_view text) override {
            if (level == LogLevel::Error)
                out->emplace_back(text);
        }
    } sink;
    sink.out = &errors;
    Log::AddSink(&sink);
    engine.Tick(1.0f / 60);  // Start runs the build
    Log::RemoveSink(&sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DeadEnds is empty"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(gen.gameObject().Name()), std::string::npos) << errors[0];
}

TEST_F(LevelGeneratorTest, BrokenDataStopsTheBuildWithItsCause) {
    struct Case {
        const char* what;
        std::vector<std::string> initial;
        std::vector<TagRule> rules;
        bool noCollider;
        const char* message;
    };
    const Case cases[] = {
        {"no template carries the tag", {"missing"}, {}, false, "carries the tag 'missing'"},
        {"every tag completed", {"c"}, {TagRule("c", 0, 0)}, false, "every one is empty or completed"},
        {"no tags at all", {}, {}, false, "no tag of []"},
        {"a candidate without a collider", {"start"}, {}, true, "has no collider under its Bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        templates = Engine::CreateTemplateScene("Kit");
        AddSection("Start", {"start"}, {"c"}, {kForward});
        LG::Section& corridor = AddSection("Corridor", {"c"}, {"c"}, {kForward});
        if (c.noCollider)
            corridor.Bounds->gameObject().GetComponent<BoxCollider>()->gameObject().SetActive(false);
        AddDeadEnd("Cap");
        LG::LevelGenerator& gen = MakeGenerator(3, 10, 10, c.initial);
        gen.SpecialRules = c.rules;
        try {
            gen.Build();
            ADD_FAILURE() << "built";
        } catch (const LG::Exceptions::LevelBuildException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// A chain of one-exit sections: those tagged "x" are Special, the rest Corridor.
class ChainTest : public LevelGeneratorTest {
protected:
    void SetUp() override {
        AddSection("Corridor", {"c"}, {"c", "x"}, {kForward});
        AddSection("Special", {"x"}, {"c", "x"}, {kForward});
        AddSection("Both", {"x", "y"}, {"c", "x", "y"}, {kForward});
        AddDeadEnd("Cap");
    }
    static std::vector<std::string> Names(const LG::LevelGenerator& gen) {
        std::vector<std::string> out;
        for (const LG::PlacedPiece& p : gen.PlacedPieces())
            if (!p.isDeadEnd)
                out.push_back(NameOf(p));
        return out;
    }
};

TEST_F(ChainTest, AnUnsatisfiedRuleIsForcedFromTheSeventhOfTenSections) {
    bool sawFreeSixth = false;
    for (int seed = 1; seed <= 60; ++seed) {
        LG::LevelGenerator& gen = MakeGenerator(seed, 10, 100, {"c"});
        gen.Sections.erase(gen.Sections.begin() + 2);  // Corridor and Special only
        gen.SpecialRules = {TagRule("x", 2, 100)};
        gen.Build();
        const std::vector<std::string> names = Names(gen);
        ASSERT_EQ(names.size(), 10u) << seed;
        int specials = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            const int registeredBefore = static_cast<int>(i);
            if (registeredBefore >= 6 && specials < 2) {
                EXPECT_EQ(names[i], "Special") << "seed " << seed << ", section " << i + 1;
            }
            if (registeredBefore == 5 && specials < 2 && names[i] == "Corridor") {
                sawFreeSixth = true;
            }
            specials += names[i] == "Special";
        }
        EXPECT_EQ(gen.SpecialRules[0].SectionsPlaced(), specials);
    }
    EXPECT_TRUE(sawFreeSixth) << "the sixth choice was never free: forcing started too early";
}

TEST_F(ChainTest, ASectionCountsForTheFirstMatchingRuleOnly) {
    // Only Both carries y, and Both also carries x, listed first: y never counts and keeps forcing.
    LG::LevelGenerator& gen = MakeGenerator(9, 10, 100, {"y"});
    for (const Ref<LG::Section>& s : gen.Sections) s->CreatesTags = {"c", "x", "y"};
    gen.SpecialRules = {TagRule("x", 0, 100), TagRule("y", 2, 3)};
    gen.Build();
    const std::vector<std::string> names = Names(gen);
    const int both = static_cast<int>(std::count(names.begin(), names.end(), "Both"));
    const int special = static_cast<int>(std::count(names.begin(), names.end(), "Special"));
    EXPECT_EQ(gen.SpecialRules[0].SectionsPlaced(), both + special);
    EXPECT_EQ(gen.SpecialRules[1].SectionsPlaced(), 0);
    EXPECT_TRUE(gen.SpecialRules[1].NotSatisfied());
    for (size_t i = 6; i < names.size(); ++i) EXPECT_EQ(names[i], "Both") << i;
}

TEST_F(ChainTest, CompletedRulesAreExcludedFromTheDraw) {
    // x completes at once: its tag is never drawn, though Both (picked through y) still carries it
    // and is still counted past MaxAmount.
    for (int seed = 1; seed <= 20; ++seed) {
        LG::LevelGenerator& gen = MakeGenerator(seed, 8, 100, {"c"});
        gen.SpecialRules = {TagRule("x", 0, 0)};
        gen.Build();
        const std::vector<std::string> names = Names(gen);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Special"), 0) << seed;
        EXPECT_EQ(gen.SpecialRules[0].SectionsPlaced(), std::count(names.begin(), names.end(), "Both"));
    }
}

TEST_F(LevelGeneratorTest, ARejectedCandidateCostsItsDrawsAndOneMore) {
    // Both exits of the start lead onto the same tile: the second candidate overlaps the first.
    AddSection("Start", {"start"}, {"room"}, {kForward, {{0, 0, 8}, 0}});
    AddSection("Room", {"room"}, {}, {});
    AddDeadEnd("Cap");
    LG::LevelGenerator& gen = MakeGenerator(14, 10, 10, {"start"});
    gen.Build();
    // start 2; exit 1: roll + 2; exit 2: roll + 2 + dead end 1
    EXPECT_EQ(DrawsSince(14, Probe()), 2 + 3 + 4);
    EXPECT_EQ(Count(gen, false), 2);
    EXPECT_EQ(Count(gen, true), 1);
    EXPECT_EQ(gen.LevelSize(), 8);
    // The rejected copy is out of the level: inactive and on its way out.
    int rooms = 0;
    gen.gameObject().VisitHierarchy(true, [&](const GameObject& go) {
        if (go.GetComponent<LG::Section>() && go.Name() == "Room(Clone)") {
            ++rooms;
            if (!go.ActiveInHierarchy()) {
                EXPECT_TRUE(go.IsDestroyRequested());
            }
        }
        return true;
    });
    EXPECT_EQ(rooms, 2);
}

TEST_F(LevelGeneratorTest, ExitSpotsAdvancedExitsAndBoundsFollowTheHierarchy) {
    // Exit0 with a child spot, a deactivated spot, and an advanced exit asking for a room.
    LG::Section& start = AddSection("Start", {"start"}, {"c"},
                                    {{{0, 0, 8}, 0}, {{-4, 0, 4}, -90, {}, false}, {{4, 0, 4}, 90, {"room"}}});
    GameObject& child = templates->CreateObject("Child", &start.Exits->gameObject().transform().Children()[0]->gameObject().transform());
    child.transform().SetLocalPosition({0, 0, 8});
    AddSection("Corridor", {"c"}, {}, {});
    AddSection("Room", {"room"}, {}, {});
    AddDeadEnd("Cap");

    std::vector<std::string> spots;
    for (const Transform* t : start.Exits->ExitSpots()) spots.push_back(t->gameObject().Name());
    EXPECT_EQ(spots, (std::vector<std::string>{"Exit0", "Child", "Exit2"}));

    LG::LevelGenerator& gen = MakeGenerator(4, 10, 10, {"start"});
    gen.Build();
    std::vector<std::string> names;
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) names.push_back(NameOf(p));
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "Corridor", "Corridor", "Room"}));

    // A deactivated object under Bounds gives no footprint.
    start.Bounds->gameObject().GetComponent<BoxCollider>()->gameObject().SetActive(false);
    EXPECT_TRUE(start.Bounds->Colliders().empty());
}

TEST_F(LevelGeneratorTest, AnAdvancedExitDoesNotGrowATerminalSection) {
    AddSection("Start", {"start"}, {}, {{{0, 0, 8}, 0, {"room"}}});
    AddSection("Room", {"room"}, {}, {});
    AddDeadEnd("Cap");
    LG::LevelGenerator& gen = MakeGenerator(4, 10, 10, {"start"});
    gen.Build();
    EXPECT_EQ(gen.PlacedPieces().size(), 1u);
}

TEST_F(LevelGeneratorTest, EveryFootprintColliderIsDisabledAfterTheBuild) {
    LG::Section& corridor = AddSection("Corridor", {"c"}, {"c"}, {kForward, kLeft});
    // A second footprint collider, enabled on the template.
    GameObject& extra = templates->CreateObject("Extra", &corridor.Bounds->transform());
    extra.AddComponent<BoxCollider>()->center = {0, 0.5f, 2};
    AddDeadEnd("Cap");
    LG::LevelGenerator& gen = MakeGenerator(2, 5, 4, {"c"});
    gen.Build();
    int footprints = 0;
    for (const LG::PlacedPiece& p : gen.PlacedPieces()) {
        std::vector<Collider*> colliders;
        p.object->GetComponentsInChildren(colliders);
        for (const Collider* c : colliders) {
            EXPECT_FALSE(c->Enabled()) << p.object->Name();
            ++footprints;
        }
    }
    EXPECT_EQ(footprints, 2 * Count(gen, false) + Count(gen, true));
    EXPECT_TRUE(corridor.Bounds->gameObject().GetComponent<BoxCollider>()->Enabled()) << "the template is untouched";
}

}  // namespace
