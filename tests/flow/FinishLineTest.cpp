// The finish line and its pointer, and the level's part in clearing: crossing wins, clearing
// celebrates once, a boss level's line stays hidden until cleared.
#include "FlowFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "flow/FinishLineDirecter.h"
#include "gamecore/GameConstants.h"
#include "pickups/Coin.h"

namespace {

// Tests call the line and the level directly, handing colliders to OnTriggerEnter instead of
// moving bodies into contact.
class FinishLineTest : public FlowFixture {
protected:
    // A level with a finish line holding three coins, two confetti bursts and a shower.
    void BuildLevel(bool boss) {
        Scene& s = *engine->ActiveScene();
        GameObject& levelObject = engine->CreateObject("TestLevel");
        // Kept inactive while the children are added and the fields are filled in, then switched
        // on, so the level and its line become active with their coins, confetti and boss flag in
        // place.
        levelObject.SetActive(false);
        level = levelObject.AddComponent<Level>();
        GameObject& lineObject = s.CreateObject("FinishLine", &levelObject.transform());
        line = lineObject.AddComponent<FinishLine>();
        for (int i = 0; i < 3; ++i) {
            GameObject& c = s.CreateObject("Coin" + std::to_string(i), &lineObject.transform());
            line->coins.emplace_back(c.AddComponent<Coin>());
        }
        // Confetti waits to be told: it does not play when enabled.
        const auto quiet = [&](const std::string& name) {
            auto* p = s.CreateObject(name, &lineObject.transform()).AddComponent<ParticleSystem>();
            p->settings.playOnAwake = false;
            return p;
        };
        for (int i = 0; i < 2; ++i)
            line->confettis.emplace_back(quiet("Confetti" + std::to_string(i)));
        line->confettiShower = quiet("Shower");
        level->finishLine = line;
        level->isBossLevel = boss;
        levelObject.SetActive(true);
        GameObject& playerObject = engine->CreateObject("Player");
        // The layer sets this body apart from the enemy's, which has the same kind of collider.
        playerObject.SetLayer(Layers::kPlayer);
        playerBody = playerObject.AddComponent<BoxCollider>();
        GameObject& enemyObject = engine->CreateObject("Enemy");
        enemyObject.SetLayer(Layers::kEnemy);
        enemyBody = enemyObject.AddComponent<BoxCollider>();
        // Lets one frame pass, so that tests start from a level that is already running.
        Frames(1);
    }
    // Counts each coin's own active flag, so a coin still counts as shown when the line above it
    // is hidden.
    int CoinsShown() const {
        int n = 0;
        for (const auto& c : line->coins)
            n += c->gameObject().ActiveSelf() ? 1 : 0;
        return n;
    }
    // Null until BuildLevel has run, and owned by the scene after that.
    Level* level = nullptr;
    FinishLine* line = nullptr;
    BoxCollider* playerBody = nullptr;
    BoxCollider* enemyBody = nullptr;
};

TEST_F(FinishLineTest, CrossingEarlyWinsAndPlaysEveryConfettiButRevealsNoCoins) {
    BuildLevel(false);
    EXPECT_EQ(CoinsShown(), 0) << "coins hide at creation";
    // The enemy goes first: once the player has crossed, the finished flag is set and could no
    // longer show that the enemy was ignored.
    line->OnTriggerEnter(*enemyBody);
    EXPECT_FALSE(Session().gameFinished) << "only the player's body counts";
    line->OnTriggerEnter(*playerBody);
    EXPECT_TRUE(Session().gameFinished);
    EXPECT_TRUE(Session().playerWon);
    EXPECT_FALSE(line->gameObject().ActiveSelf());
    for (const auto& c : line->confettis) {
        EXPECT_TRUE(c->IsPlaying());
        EXPECT_EQ(c->transform().Parent(), nullptr) << "detached so it plays on";
    }
    EXPECT_TRUE(line->confettiShower->IsPlaying());
    // A late clearing leaves the crossed line hidden and reveals nothing.
    level->Cleared();
    // Ten frames are more than the six a full reveal takes, so coins that were merely delayed
    // would have appeared by now.
    Frames(10);
    EXPECT_FALSE(line->gameObject().ActiveSelf());
    EXPECT_EQ(CoinsShown(), 0);
}

TEST_F(FinishLineTest, ClearingRevealsTheCoinsOneByOneAndPlaysTheBurstsOnce) {
    BuildLevel(false);
    level->Cleared();
    // No frame has passed since Cleared, so the first coin is revealed inside that call and only
    // the later ones wait.
    EXPECT_EQ(CoinsShown(), 1) << "the first coin at once";
    EXPECT_TRUE(line->confettis[0]->IsPlaying());
    // The shower isn't part of clearing; it starts when the player crosses.
    EXPECT_FALSE(line->confettiShower->IsPlaying());
    // Two frames make 0.033 s, still short of the 0.04 s between coins.
    Frames(2);
    EXPECT_EQ(CoinsShown(), 1);
    Frames(1);  // 0.04 s: the first frame at or after it is the third
    EXPECT_EQ(CoinsShown(), 2);
    // Six frames in all make 0.1 s, enough for two waits of 0.04 s.
    Frames(3);
    EXPECT_EQ(CoinsShown(), 3);
    // Moved away from its place under the line, so the last check can tell whether crossing keeps
    // a coin's world position or resets it.
    line->coins[2]->transform().SetPosition({1.0f, 0.5f, -3.0f});  // one on its way to the player
    line->OnTriggerEnter(*playerBody);
    EXPECT_TRUE(line->confettiShower->IsPlaying());
    // The crossed line goes; its coins stay where they are, to be picked up after the win too.
    EXPECT_FALSE(line->gameObject().ActiveSelf());
    // ActiveInHierarchy needs every parent to be active too, so with the line hidden this holds
    // only if the coins no longer hang below it.
    for (const auto& c : line->coins)
        EXPECT_TRUE(c->gameObject().ActiveInHierarchy());
    EXPECT_EQ(line->coins[2]->transform().Position(), glm::vec3(1.0f, 0.5f, -3.0f));
}

TEST_F(FinishLineTest, ABossLevelHidesItsLineUntilCleared) {
    BuildLevel(true);
    // The line was active when the level was built, so it is the boss flag that hides it.
    EXPECT_FALSE(line->gameObject().ActiveSelf());
    level->Cleared();
    // Clearing shows the line and its first coin in the same call, with no frame in between.
    EXPECT_TRUE(line->gameObject().ActiveSelf());
    EXPECT_EQ(CoinsShown(), 1);
}

TEST_F(FinishLineTest, ThePointerAimsAtTheLineAtItsOwnHeightAndHidesAtTheEnd) {
    BuildLevel(false);
    GameObject& playerObject = *engine->ActiveScene()->Find("Player");
    GameObject& pointerObject = engine->CreateObject("Pointer");
    // A height unlike the line's 5 and the player's 3, so the checks show which one is used where.
    pointerObject.transform().SetPosition({0, 0.2f, 0});
    auto* pointer = pointerObject.AddComponent<FinishLineDirecter>();
    pointer->playerTransform = &playerObject.transform();
    EXPECT_FALSE(pointerObject.ActiveSelf()) << "hidden until the level is cleared";
    line->transform().SetPosition({0, 5, 20});
    // Takes x and z from the line but keeps the pointer's own height: (0, 5, 20) becomes (0, 0.2,
    // 20).
    pointer->Init(line->transform());
    EXPECT_TRUE(pointerObject.ActiveSelf());
    EXPECT_EQ(pointer->finishLinePosition, glm::vec3(0, 0.2f, 20));
    playerObject.transform().SetPosition({20, 3, 0});
    Frames(1);
    // The pointer follows the player in full, height included; only its target keeps the height
    // from Init.
    EXPECT_EQ(pointerObject.transform().Position(), glm::vec3(20, 3, 0));
    // From (20, 3, 0) to the target is (-20, -2.8, 20). Its x and z are equal and opposite, and
    // scaling to unit length keeps them so whatever the height difference.
    const glm::vec3 f = pointerObject.transform().Forward();
    EXPECT_NEAR(f.x, -f.z, 1e-3f) << "pointing back along the diagonal towards the line";
    // Ends the game with a loss, so hiding doesn't depend on winning. The pointer is checked after
    // the next frame.
    Session().FinishGame(false);
    Frames(1);
    EXPECT_FALSE(pointerObject.ActiveSelf());
}

TEST_F(FinishLineTest, AnEmptyLevelListIsReportedAndPlacesNothing) {
    MemoryLogSink sink;
    GameObject& go = engine->CreateObject("Spawner");
    // No templates are added, so Init has nothing to choose from whatever number it gets. It must
    // log an error and leave the spawned level null instead of reading from an empty list.
    auto* spawner = go.AddComponent<LevelManager>();
    spawner->Init(3);
    EXPECT_EQ(spawner->SpawnedLevel(), nullptr);
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "no level templates"));
}

}  // namespace
