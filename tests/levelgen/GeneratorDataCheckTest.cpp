// The static check of a generator's data: each guarantee a complete build needs, broken one at a
// time, is reported at its field; sound data gives nothing.
#include <gtest/gtest.h>

#include <functional>

#include "GeneratorKit.h"
#include "levelgen/GeneratorDataCheck.h"

namespace {

using namespace Kit;
using LG::Structure::TagRule;

class GeneratorDataCheckTest : public GeneratorTest {
protected:
    // The order of creation matters: MakeGenerator collects the sections in it, so Start,
    // Corridor, Arena and Room become /Sections/0 to /Sections/3 in the expected fields.
    void SetUp() override {
        // The second spot becomes the advanced exit 'Exit1'. It alone requests "room", so removing
        // the Room section breaks just that request.
        AddSection("Start", {"start"}, {"c", "arena"}, {kForward, {{4, 0, 4}, 90, {"arena", "room"}}});
        AddSection("Corridor", {"c"}, {"c", "arena"}, {kForward});
        AddSection("Arena", {"arena"}, {}, {});
        AddSection("Room", {"room"}, {"c"}, {kForward});
        AddDeadEnd("Cap");
    }
    static std::string All(const std::vector<LG::GeneratorProblem>& problems) {
        std::string out;
        for (const auto& p : problems) out += p.field + ": " + p.what + "\n";
        return out;
    }
};

TEST_F(GeneratorDataCheckTest, SoundDataHasNoProblem) {
    LG::LevelGenerator& gen = MakeGenerator(1, 10, 5, {"start"});
    // "arena" can complete at 2, but "c" has a maximum of 50 in a level of 10 and cannot, so
    // sections requesting both still have a tag left to build.
    gen.SpecialRules = {TagRule("arena", 1, 2), TagRule("c", 0, 50)};
    EXPECT_EQ(All(LG::GeneratorDataCheck::Check(gen)), "");
}

TEST_F(GeneratorDataCheckTest, EachBrokenGuaranteeIsReportedAtItsField) {
    struct Case {
        const char* what;
        std::function<void(LG::LevelGenerator&)> breakIt;
        const char* field;
        const char* message;
    };
    // Each message is only a part of the expected text. In the case where every tag can complete,
    // the maximums 3 and 4 both fit a level of 10, which leaves Corridor nothing to request; the
    // duplicate rules use 99 so that completion plays no part.
    const Case cases[] = {
        {"an initial tag nobody carries", [](auto& g) { g.InitialSectionTags = {"start", "boss"}; },
         "/InitialSectionTags/1", "'boss', which no template of Sections carries"},
        {"no initial tag", [](auto& g) { g.InitialSectionTags.clear(); }, "/InitialSectionTags", "requests no tag"},
        {"a section requesting a tag nobody carries",
         [](auto& g) { g.Sections[1]->CreatesTags = {"c", "lava"}; }, "/Sections/1/1", "'lava'"},
        {"an advanced exit requesting a tag nobody carries",
         [](auto& g) { g.Sections.erase(g.Sections.begin() + 3); }, "/Sections/0/1",
         "advanced exit 'Exit1') requests the tag 'room'"},
        {"every requested tag can complete",
         [](auto& g) { g.SpecialRules = {TagRule("c", 0, 3), TagRule("arena", 2, 4)}; }, "/Sections/1",
         "only tags whose rules can complete"},
        {"duplicate rule tags", [](auto& g) { g.SpecialRules = {TagRule("arena", 0, 99), TagRule("arena", 1, 99)}; },
         "/SpecialRules/1/Tag", "Duplicate tag in special rule declaration"},
        {"no dead ends", [](auto& g) { g.DeadEnds.clear(); }, "/DeadEnds", "DeadEnds is empty"},
        {"a dead end without collider",
         [](auto& g) { g.DeadEnds[0]->Bounds->gameObject().template GetComponent<BoxCollider>()->gameObject().SetActive(false); },
         "/DeadEnds/0", "'Cap''s Bounds hold no collider"},
        {"a section without Bounds", [](auto& g) { g.Sections[2]->Bounds = nullptr; }, "/Sections/2",
         "'Arena' has no Bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Many of the cases change the templates themselves through the generator's pointers, so
        // each one needs a new template scene or the damage would carry over.
        templates = Engine::CreateTemplateScene("Kit");
        // Called by hand because the test framework ran it only once, for the scene just replaced.
        // It must come before MakeGenerator, which collects whatever templates exist at that
        // moment.
        SetUp();
        LG::LevelGenerator& gen = MakeGenerator(1, 10, 5, {"start"});
        gen.SpecialRules = {TagRule("arena", 1, 2)};
        c.breakIt(gen);
        const auto problems = LG::GeneratorDataCheck::Check(gen);
        // One break may be reported at several fields, so a single problem matching both field and
        // message is enough; others are allowed.
        bool found = false;
        for (const auto& p : problems)
            found |= p.field == c.field && p.what.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << All(problems);
    }
}

TEST_F(GeneratorDataCheckTest, ARuleThatCannotCompleteInTheLevelKeepsARequestBuildable) {
    // Only rule tags in the request: fine while one of them needs more sections than the level has.
    LG::LevelGenerator& gen = MakeGenerator(1, 10, 5, {"start"});
    // Corridor now requests nothing but a tag with a rule, so whether it can go on depends on that
    // rule alone.
    gen.Sections[1]->CreatesTags = {"arena"};
    gen.SpecialRules = {TagRule("arena", 0, 11), TagRule("start", 0, 50)};
    EXPECT_EQ(All(LG::GeneratorDataCheck::Check(gen)), "");
    // The boundary: 11 could not be reached in a level of 10 sections, but 10 can, so the rule may
    // complete and leave Corridor without a tag.
    gen.SpecialRules[0].MaxAmount = 10;
    EXPECT_NE(All(LG::GeneratorDataCheck::Check(gen)).find("/Sections/1: section 'Corridor'"), std::string::npos);
}

}  // namespace
