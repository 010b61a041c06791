// The random service, the pick helpers and the weighted list: draw ranges, one draw per pick,
// replay from a seed, weighted ticket runs and the refused inputs.
#include <gtest/gtest.h>

#include <list>
#include <set>
#include <stdexcept>
#include <vector>

#include "levelgen/ExtensionMethods.h"
#include "levelgen/RandomService.h"
#include "levelgen/WeightedSectionList.h"

namespace {

using LevelGenerator::Scripts::Helpers::ExtensionMethods;
using LevelGenerator::Scripts::Helpers::RandomService;
using LevelGenerator::Scripts::Structure::WeightedListItem;
using LevelGenerator::Scripts::Structure::WeightedSectionList;

// The next raw position of the stream, seen through a wide draw.
int32_t Probe() {
    // With about a billion possible values, two different stream positions hardly ever give the
    // same number, so equal probes are taken to mean equal positions.
    return RandomService::GetRandom(0, 1 << 30);
}

// The value Probe() gives after `draws` draws of seed.
int32_t ProbeAfter(int32_t seed, int draws) {
    // Reseeds the one stream that all tests share, so a caller must take its expected value before
    // setting up its own run.
    RandomService::SetSeed(seed);
    for (int i = 0; i < draws; ++i) Probe();
    return Probe();
}

TEST(RandomServiceTest, RollD100SucceedsExactlyForDrawsUpToTheChance) {
    struct Case {
        int chance;
        // Only 0 and 100 are checked as totals. For 37 the draw-by-draw comparison decides,
        // because 2000 random draws need not give exactly 740 successes.
        int expectedOf100;  // successes among the draws 1 … 100
    };
    for (const Case c : {Case{0, 0}, Case{-20, 0}, Case{37, 37}, Case{100, 100}, Case{250, 100}}) {
        RandomService::SetSeed(4242);
        std::vector<int> draws;
        for (int i = 0; i < 2000; ++i) draws.push_back(RandomService::GetRandom(1, 101));
        // The same seed again, so each roll below uses up the draw recorded at the same place.
        // This pairing holds only while RollD100 makes one draw from 1 … 100, even for chances
        // such as -20 or 250.
        RandomService::SetSeed(4242);
        int successes = 0;
        for (int d : draws) {
            ASSERT_GE(d, 1);
            ASSERT_LE(d, 100);
            const bool rolled = RandomService::RollD100(c.chance);
            // The chance itself still succeeds: at 37, a draw of 37 passes and 38 fails.
            EXPECT_EQ(rolled, d <= c.chance) << "chance " << c.chance << " draw " << d;
            successes += rolled;
        }
        if (c.expectedOf100 == 0) {
            EXPECT_EQ(successes, 0) << c.chance;
        }
        if (c.expectedOf100 == 100) {
            EXPECT_EQ(successes, 2000) << c.chance;
        }
    }
    // Every value of 1 … 100 comes up, so 37 succeeds for 37 of the 100 values.
    RandomService::SetSeed(9);
    std::set<int> seen;
    // A given value is missed by all 5000 draws with a probability of 0.99^5000, around 10^-22.
    for (int i = 0; i < 5000; ++i) seen.insert(RandomService::GetRandom(1, 101));
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 100);
}

TEST(RandomServiceTest, GetRandomExcludesMaxAndEqualBoundsMakeNoDraw) {
    RandomService::SetSeed(3);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(RandomService::GetRandom(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));

    // The first value of seed 11. Had the call with equal bounds drawn, the probe after it would
    // give the second value instead.
    const int32_t expected = ProbeAfter(11, 0);
    RandomService::SetSeed(11);
    EXPECT_EQ(RandomService::GetRandom(5, 5), 5);
    EXPECT_EQ(Probe(), expected) << "min == max must not draw";
    // The full 32-bit range does not overflow.
    RandomService::SetSeed(12);
    // The width of this range is 2^32 - 1, which does not fit in an int32_t, so a signed max - min
    // would overflow.
    for (int i = 0; i < 100; ++i) EXPECT_LT(RandomService::GetRandom(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST(RandomServiceTest, SetSeedReplaysTheSameSequence) {
    RandomService::SetSeed(-77);
    EXPECT_EQ(RandomService::Seed(), -77);
    std::vector<int> first;
    // Odd steps draw a number and even steps roll, stored as 0 or 1, so the replay covers both
    // kinds of call mixed in one stream.
    for (int i = 0; i < 50; ++i) first.push_back(i % 2 ? RandomService::GetRandom(-5, 900) : RandomService::RollD100(50));
    RandomService::SetSeed(123);
    // Moves the stream under another seed, so the replay cannot succeed by leftover state.
    Probe();
    RandomService::SetSeed(-77);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(first[i], i % 2 ? RandomService::GetRandom(-5, 900) : RandomService::RollD100(50)) << i;
    RandomService::SetSeed(-78);
    EXPECT_NE(Probe(), ProbeAfter(-77, 0));
}

TEST(RandomServiceDeathTest, AnUnseededStartHasAKnownSeed) {
    // A fresh process (the thread-safe style runs this test again alone), so the service's first use
    // happens here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process answers through its exit code: 0 only if setting the seed that Seed()
    // reported before the first draw repeats all twenty unseeded draws.
    EXPECT_EXIT(
        {
            const int32_t seed = RandomService::Seed();
            std::vector<int> draws;
            for (int i = 0; i < 20; ++i) draws.push_back(Probe());
            RandomService::SetSeed(seed);
            for (int i = 0; i < 20; ++i) {
                if (Probe() != draws[i])
                    std::exit(1);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ExtensionMethodsTest, PickOneMakesOneDrawAlsoForOneElement) {
    for (int before = 0; before < 3; ++before) {
        // With before = 2, two probes and the pick use three draws, so the next probe must be the
        // fourth value, which is what ProbeAfter(31, 3) returns.
        const int32_t expected = ProbeAfter(31, before + 1);
        RandomService::SetSeed(31);
        for (int i = 0; i < before; ++i) Probe();
        EXPECT_EQ(ExtensionMethods::PickOne(std::vector<int>{42}), 42);
        EXPECT_EQ(Probe(), expected);
    }
    // A sequence that is not an array is copied in order and picked the same way.
    RandomService::SetSeed(8);
    std::vector<int> fromArray;
    for (int i = 0; i < 30; ++i) fromArray.push_back(ExtensionMethods::PickOne(std::vector<int>{1, 2, 3, 4}));
    RandomService::SetSeed(8);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(ExtensionMethods::PickOne(std::list<int>{1, 2, 3, 4}), fromArray[i]);
}

TEST(ExtensionMethodsTest, EmptySetsHaveNothingToPick) {
    EXPECT_TRUE(ExtensionMethods::IsEmpty(std::vector<int>{}));
    // The element is 0 on purpose: emptiness depends on the count, not on the values.
    EXPECT_FALSE(ExtensionMethods::IsEmpty(std::list<int>{0}));
    EXPECT_THROW(ExtensionMethods::PickOne(std::vector<int>{}), std::out_of_range);
}

TEST(WeightedListTest, KeysOwnConsecutiveTicketRunsInInsertionOrder) {
    // The weights add up to 6 tickets: corridor owns 0 and 1, arena 2 to 4, room 5. A weight of 0
    // gives an empty run, so that key can't come up.
    const WeightedSectionList list({{2, "corridor"}, {0, "never"}, {3, "arena"}, {1, "room"}});
    for (int seed = 1; seed <= 300; ++seed) {
        RandomService::SetSeed(seed);
        const int ticket = RandomService::GetRandom(0, 6);
        const std::string expected = ticket < 2 ? "corridor" : ticket < 5 ? "arena" : "room";
        // Rewinds so that GetItem draws the very ticket just read, which requires it to make its
        // single draw over the same 0 … 5.
        RandomService::SetSeed(seed);
        EXPECT_EQ(list.GetItem().Key, expected) << "ticket " << ticket;
    }
}

TEST(WeightedListTest, RemovalKeepsTheOrderOfTheRest) {
    WeightedSectionList list({{1, "a"}, {1, "b"}, {1, "c"}});
    list.RemoveItem("b");
    // Removing an unknown key leaves the list as it is and does not throw.
    list.RemoveItem("absent");
    EXPECT_EQ(list.Keys(), (std::vector<std::string>{"a", "c"}));
    for (int seed = 1; seed <= 50; ++seed) {
        RandomService::SetSeed(seed);
        // Two tickets remain, and c has moved down from ticket 2 to ticket 1.
        const int ticket = RandomService::GetRandom(0, 2);
        RandomService::SetSeed(seed);
        EXPECT_EQ(list.GetItem().Key, ticket == 0 ? "a" : "c");
    }
}

TEST(WeightedListTest, RefusesDuplicateKeysNegativeWeightsAndAnEmptyDraw) {
    EXPECT_THROW(WeightedSectionList({{1, "a"}, {2, "a"}}), std::invalid_argument);
    // The whole expression is guarded, so the test accepts the refusal from either the constructor
    // or GetItem.
    EXPECT_THROW(WeightedSectionList({{1, "a"}, {-1, "b"}}).GetItem(), std::invalid_argument);
    // The list has a key but its total weight is 0, so there is no ticket to draw, just as in the
    // empty list below.
    EXPECT_THROW(WeightedSectionList({{0, "a"}}).GetItem(), std::out_of_range);
    EXPECT_THROW(WeightedSectionList().GetItem(), std::out_of_range);
}

}  // namespace
