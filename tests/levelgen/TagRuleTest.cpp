// Tag rule states from the amounts and the counter.
#include <gtest/gtest.h>

#include "levelgen/InvalidRuleDeclarationException.h"
#include "levelgen/TagRule.h"

namespace {

using LevelGenerator::Scripts::Structure::TagRule;

// The expected answer of the rule: N for NotSatisfied, S for Satisfied, C for Completed.
enum State { N, S, C };

TEST(TagRuleTest, StatesFollowTheCounter) {
    struct Case {
        int min, max;
        std::vector<State> byPlaced;  // state for placed = 0, 1, 2, …
    };
    // The minimum is tested before the maximum. With 2/5, counts 0 and 1 are N, 2 to 4 are S, and
    // 5 onwards is C. With 3/1, counts 1 and 2 stay N although the maximum is reached, and 3 goes
    // straight to C.
    const Case cases[] = {
        {0, 0, {C, C, C}},                 // completed from the start; the counter still grows
        {2, 5, {N, N, S, S, S, C, C, C}},  // beyond MaxAmount stays completed
        {3, 1, {N, N, N, C, C}},           // never satisfied
        {1, 1, {N, C, C}},
    };
    for (const Case& c : cases) {
        TagRule rule("arena", c.min, c.max);
        for (size_t placed = 0; placed < c.byPlaced.size(); ++placed) {
            EXPECT_EQ(rule.SectionsPlaced(), static_cast<int>(placed));
            const State s = c.byPlaced[placed];
            // All three queries are checked at each count, so exactly one may be true.
            EXPECT_EQ(rule.NotSatisfied(), s == N) << c.min << "/" << c.max << " at " << placed;
            EXPECT_EQ(rule.Satisfied(), s == S) << c.min << "/" << c.max << " at " << placed;
            EXPECT_EQ(rule.Completed(), s == C) << c.min << "/" << c.max << " at " << placed;
            // Placing comes last, so index 0 describes a fresh rule.
            rule.PlaceRuleSection();
        }
    }
}

TEST(TagRuleTest, TheDeclarationErrorHasItsFixedMessage) {
    const LevelGenerator::Scripts::Exceptions::InvalidRuleDeclarationException e;
    EXPECT_STREQ(e.what(), "Duplicate tag in special rule declaration, can only define one rule per tag");
}

}  // namespace
