// How a generated level is made harder: the endless shares rise with the level number within their
// bounds, and Apply keeps, raises, hurries and budgets the enemies of a level the same way for one
// seed.
#include "tests/enemies/EnemyFixture.h"

#include "engine/core/Transform.h"
#include "flow/FinishLine.h"
#include "flow/LevelEscalation.h"

namespace {

TEST(LevelEscalationShares, RiseWithEveryEndlessLevelAndStayWithinTheirBounds) {
    LevelEscalation::Shares last = LevelEscalation::ForEndless(1);
    EXPECT_LT(last.basicShare, 1.0f);
    EXPECT_LT(last.armedShare, 1.0f);
    for (const int past : {2, 6, 12, 24, 36, 60, 120, 400}) {
        SCOPED_TRACE("levels past the campaign: " + std::to_string(past));
        const LevelEscalation::Shares s = LevelEscalation::ForEndless(past);
        EXPECT_GT(s.basicShare, last.basicShare);
        EXPECT_GT(s.armedShare, last.armedShare);
        EXPECT_GT(s.raisedShare, last.raisedShare);
        EXPECT_LT(s.timerScale, last.timerScale);
        EXPECT_GE(s.killBudget, last.killBudget);
        last = s;
    }
    // Far out it still plays: every share within its bound, timers no shorter than half.
    const LevelEscalation::Shares far = LevelEscalation::ForEndless(100000);
    EXPECT_LE(far.basicShare, 1.0f);
    EXPECT_LE(far.armedShare, 1.0f);
    EXPECT_LE(far.raisedShare, 0.5f);
    EXPECT_GE(far.timerScale, 0.5f);
    EXPECT_LE(far.killBudget, static_cast<int>(LevelEscalation::kLastEndlessKills));
}

class LevelEscalationTest : public EnemyFixture {
protected:
    // A level of three groups of six basic enemies of life 1: a zone group, a timed one and the
    // finish's guards beside the finish line.
    LevelEscalation& MakeLevel() {
        GameObject& level = engine.CreateObject("Level");
        escalation = level.AddComponent<LevelEscalation>();
        groups.clear();
        for (const char* name : {"Zone", "Timed", "Guards"}) {
            GameObject& section = engine.CreateObject(std::string("Section") + name, &level.transform());
            EnemyGroup& group = MakeGroup(name);
            group.transform().SetParent(&section.transform());
            for (int i = 0; i < 6; ++i)
                PlaceEnemy(&group, 1, glm::vec3(static_cast<float>(i), 0, 8));
            groups.push_back(&group);
        }
        groups[1]->isUsingDelay = true;
        groups[1]->delay = 8.0f;
        engine.CreateObject("Finish", &groups[2]->transform().Parent()->gameObject().transform())
            .AddComponent<FinishLine>();
        return *escalation;
    }
    static std::vector<int> Lives(const EnemyGroup& group) {
        std::vector<Opponent*> members;
        group.gameObject().GetComponentsInChildren(members);
        std::vector<int> out;
        for (const Opponent* o : members) out.push_back(o->Life());
        return out;
    }
    LevelEscalation* escalation = nullptr;
    std::vector<EnemyGroup*> groups;
};

TEST_F(LevelEscalationTest, KeepsTheFirstOfEachGroupAndTheFinishGuardsWholeRaisesAndHurries) {
    LevelEscalation& e = MakeLevel();
    e.shares = {.basicShare = 0.0f, .armedShare = 0.0f, .raisedShare = 1.0f, .timerScale = 0.5f};
    e.Apply(7);
    EXPECT_EQ(Lives(*groups[0]), std::vector<int>({2}));
    EXPECT_EQ(Lives(*groups[1]), std::vector<int>({2}));
    EXPECT_EQ(Lives(*groups[2]), std::vector<int>(6, 2)) << "the guards of the finish stay whole";
    EXPECT_FLOAT_EQ(groups[1]->delay, 4.0f);
    EXPECT_FLOAT_EQ(groups[0]->delay, 2.0f) << "a zone group has no timer to hurry";
    const Opponent* first = groups[0]->gameObject().GetComponentInChildren<Opponent>();
    EXPECT_FLOAT_EQ(first->transform().LocalScale().x, 2.0f) << "a raised enemy grows with its life";
    e.Apply(7);
    EXPECT_EQ(Lives(*groups[0]), std::vector<int>({2})) << "applied once";
}

TEST_F(LevelEscalationTest, ZoneGroupsMadeTimedComeTheLaterTheFurtherOnButNeverTheFinishGuards) {
    LevelEscalation& e = MakeLevel();
    e.shares = {.timerScale = 0.5f, .timedShare = 1.0f};
    e.Apply(5);
    EXPECT_TRUE(groups[0]->isUsingDelay);
    EXPECT_FLOAT_EQ(groups[0]->delay, LevelEscalation::kTimedDelay * 0.5f);
    EXPECT_FLOAT_EQ(groups[1]->delay, 4.0f) << "an already timed group keeps its own delay, hurried";
    EXPECT_FALSE(groups[2]->isUsingDelay) << "the finish's guards wait at the line";
}

TEST_F(LevelEscalationTest, TheKillBudgetBoundsWhatTheKeptEnemiesStandFor) {
    LevelEscalation& e = MakeLevel();
    e.shares = {.killBudget = 10};
    e.Apply(3);
    // The guards (6) and the first of each other group (2) cannot leave; two more fit in the budget.
    EXPECT_EQ(Lives(*groups[2]).size(), 6u);
    EXPECT_EQ(Lives(*groups[0]).size() + Lives(*groups[1]).size(), 4u);
}

TEST_F(LevelEscalationTest, OneSeedAlwaysKeepsTheSameEnemies) {
    const auto picks = [this](uint64_t seed) {
        LevelEscalation& e = MakeLevel();
        e.shares = {.basicShare = 0.5f, .armedShare = 0.5f, .raisedShare = 0.5f};
        e.Apply(seed);
        return std::vector<std::vector<int>>{Lives(*groups[0]), Lives(*groups[1])};
    };
    EXPECT_EQ(picks(11), picks(11));
    bool differs = false;
    for (uint64_t seed = 12; seed < 20 && !differs; ++seed) differs = picks(seed) != picks(11);
    EXPECT_TRUE(differs) << "the picks do not depend on the seed";
}

}  // namespace
