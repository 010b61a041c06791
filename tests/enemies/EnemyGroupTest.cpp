// Enemy groups: counting, the three ways to start the chase, detection by damage, late children
// and the reward coins.
#include "EnemyFixture.h"
#include "pickups/Coin.h"

namespace {

// Physics stays off, so a contact happens only where a test calls OnTriggerEnter or SaberHits; a
// running enemy cannot end the game by itself.
class EnemyGroupTest : public EnemyFixture {
protected:
    // Dead members stay in the list but are inactive, so they are passed over. A list with no live
    // member also gives true.
    bool AllRunning(const EnemyGroup& group) {
        for (const Ref<Opponent>& o : group.Enemies()) {
            if (o && o->gameObject().ActiveSelf() && !o->IsRunningAfterPlayer())
                return false;
        }
        return true;
    }
    // Stricter than the negation of AllRunning: one runner is enough to fail, active or not.
    bool NoneRunning(const EnemyGroup& group) {
        for (const Ref<Opponent>& o : group.Enemies()) {
            if (o && o->IsRunningAfterPlayer())
                return false;
        }
        return true;
    }
    // Leaves Init to the caller, because members, modes and coins have to be in place before the
    // group counts. Life 1 means that no death here adds children.
    EnemyGroup& GroupOfTwo() {
        EnemyGroup& group = MakeGroup();
        PlaceEnemy(&group, 1, glm::vec3(1, 0, 8));
        PlaceEnemy(&group, 1, glm::vec3(-1, 0, 8));
        return group;
    }
};

TEST_F(EnemyGroupTest, CountsTheWholeTreesOfItsActiveMembersAndRevealsItsCoinsOneEvery70ms) {
    EnemyGroup& group = MakeGroup();
    Opponent& big = PlaceEnemy(&group, 2, glm::vec3(0, 0, 8));
    PlaceEnemy(&group, 1, glm::vec3(2, 0, 8));
    PlaceEnemy(&group, 1, glm::vec3(-2, 0, 8));
    Opponent& hidden = PlaceEnemy(&group, 3, glm::vec3(4, 0, 8));
    hidden.gameObject().SetActive(false);  // inactive members at Init are not members
    std::vector<GameObject*> coins;
    for (int i = 0; i < 3; ++i) {
        GameObject& coin = engine.CreateObject("Coin" + std::to_string(i));
        coin.AddComponent<Coin>();
        group.rewardCoins.emplace_back(coin.GetComponent<Coin>());
        coins.push_back(&coin);
    }
    group.Init();
    // Life 2 counts 1 + 4 = 5 and the two life 1 enemies one each, so 7; the hidden life 3 enemy
    // would have added 21.
    EXPECT_EQ(group.GetAmountEnemies(), 7);
    EXPECT_EQ(session->amountEnemies, 7);
    EXPECT_EQ(group.Enemies().size(), 3u);
    Frames(1);
    for (GameObject* coin : coins)
        EXPECT_FALSE(coin->ActiveSelf()) << "hidden before the first frame";

    SaberHits(big);
    // 20 frames are 0.33 s, past the 0.3 s in which the new children ignore the saber. Four
    // children and the two small enemies are then left.
    Frames(20);
    std::vector<Opponent*> left = ActiveOpponents();
    ASSERT_EQ(left.size(), 6u);
    for (size_t i = 0; i + 1 < left.size(); ++i)
        SaberHits(*left[i]);
    EXPECT_EQ(group.GetAmountEnemies(), 1);
    for (GameObject* coin : coins)
        EXPECT_FALSE(coin->ActiveSelf()) << "only the death that reaches 0 reveals them";

    SaberHits(*left.back());
    EXPECT_EQ(group.GetAmountEnemies(), 0);
    // No frame has run since the last hit, so the first coin appears within that death itself.
    EXPECT_TRUE(coins[0]->ActiveSelf());
    EXPECT_FALSE(coins[1]->ActiveSelf());
    Frames(4);  // 0.067 s
    EXPECT_FALSE(coins[1]->ActiveSelf());
    Frames(1);  // 0.083 s
    EXPECT_TRUE(coins[1]->ActiveSelf());
    EXPECT_FALSE(coins[2]->ActiveSelf());
    // Each wait counts from the frame in which the previous one ended.
    Frames(4);  // 0.067 s after the second coin
    // Nine frames, 0.15 s, after the first coin: waits counted from that moment would end at 0.14
    // s and already show this one.
    EXPECT_FALSE(coins[2]->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(coins[2]->ActiveSelf());
}

TEST_F(EnemyGroupTest, ThePlayerEnteringTheZoneStartsEveryLiveMemberOnce) {
    EnemyGroup& group = GroupOfTwo();
    Opponent& dead = PlaceEnemy(&group, 1, glm::vec3(0, 0, 9));
    group.Init();
    // Dies after Init, so it is still listed; false keeps the death from alerting the group.
    dead.LoseLife(false);
    ASSERT_FALSE(group.WasPlayerDetected());

    group.OnTriggerEnter(*saberCollider);  // only the player's body counts
    EXPECT_FALSE(group.WasPlayerDetected());
    group.OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(group.WasPlayerDetected());
    EXPECT_TRUE(AllRunning(group));
    EXPECT_FALSE(dead.IsRunningAfterPlayer()) << "a dead member is skipped";
    EXPECT_FALSE(group.ownCollider->Enabled());
}

TEST_F(EnemyGroupTest, TimedModesCountTheirDelayFromInitOrFromTheStartOfPlay) {
    struct Case {
        const char* name;
        bool isUsingDelay;
        bool instantPursuit;
        float startAt;  // seconds after Init when play starts
        float chaseAt;  // seconds after Init when the group runs
    };
    // Both waits last 2 s. With both modes on and play starting at 1 s, they would end at 2 s and
    // 3 s, so the chase starts at 2 s.
    const Case cases[] = {
        {"timed from Init, even before play starts", true, false, 5.0f, 2.0f},
        {"instant pursuit, from the start of play", false, true, 1.0f, 3.0f},
        {"both: the first wait to end wins", true, true, 1.0f, 2.0f},
        {"both, play starting at once", true, true, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyGroup& group = GroupOfTwo();
        group.isUsingDelay = c.isUsingDelay;
        group.instantPursuit = c.instantPursuit;
        group.Init();
        float t = 0.0f;
        bool started = false;
        bool ranLate = false;
        bool ranEarly = false;
        for (int frame = 0; frame < 6 * 60; ++frame) {
            // The tolerance absorbs the rounding of the summed frame times, which could otherwise
            // delay the start by a frame.
            if (!started && t >= c.startAt - 1e-4f) {
                // Queued directly because StartPlay runs a frame of its own, which t would miss.
                EventManager::Instance()->QueueEvent(
                    std::make_shared<GameStartedEvent>(&playerBody->transform()));
                started = true;
            }
            if (c.isUsingDelay && frame == 30)
                group.OnTriggerEnter(*playerCollider);  // a timed group ignores its zone
            Frames(1);
            t += kFrame;
            // Frames within 0.05 s of the expected moment are not judged, so rounding by a frame
            // does not matter.
            if (t < c.chaseAt - 0.05f)
                ranEarly |= group.WasPlayerDetected();
            if (t > c.chaseAt + 0.05f)
                ranLate |= !group.WasPlayerDetected();
        }
        EXPECT_FALSE(ranEarly);
        EXPECT_FALSE(ranLate);
        EXPECT_TRUE(AllRunning(group));
        // Clears this group and its enemies away before the next case places its own at the same
        // spots.
        group.gameObject().SetActive(false);
    }
}

TEST_F(EnemyGroupTest, DetectDamageStartsTheChaseAFifthOfASecondLater) {
    EnemyGroup& group = GroupOfTwo();
    group.Init();
    group.DetectDamage();
    // 11 frames are 0.18 s and 13 are 0.22 s; the frame at exactly 0.2 s is left out.
    Frames(11);
    EXPECT_TRUE(NoneRunning(group));
    Frames(2);
    EXPECT_TRUE(group.WasPlayerDetected());
    EXPECT_TRUE(AllRunning(group));
}

TEST_F(EnemyGroupTest, ChildrenBornAfterDetectionAreNotListedAndChaseAfterTheirDelay) {
    EnemyGroup& group = MakeGroup();
    Opponent& big = PlaceEnemy(&group, 2, glm::vec3(0, 0, 8));
    group.Init();
    StartPlay();
    // Detection has to come before the death: children born earlier would be listed and start with
    // the group.
    group.DetectPlayer();
    big.LoseLife(false);
    // The one entry is the dead parent.
    EXPECT_EQ(group.Enemies().size(), 1u);
    const std::vector<Opponent*> children = ActiveOpponents();
    ASSERT_EQ(children.size(), 4u);
    Frames(29);
    for (Opponent* child : children)
        EXPECT_FALSE(child->IsRunningAfterPlayer());
    Frames(2);
    for (Opponent* child : children)
        EXPECT_TRUE(child->IsRunningAfterPlayer());
    // The parent's 5 already included its children, so its death leaves 4 although they are not
    // listed.
    EXPECT_EQ(group.GetAmountEnemies(), 4);
}

}  // namespace
