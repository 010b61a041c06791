// The enemies' contacts as physics reports them: a group's zone, the player's body, the saber's hit
// box and the wide detector's volume, each telling apart the others by layer alone.
#include "EnemyFixture.h"
#include "engine/physics/SphereCollider.h"

namespace {

class ContactTest : public EnemyFixture {
protected:
    ContactTest() { usePhysics = true; }
    void SetUp() override {
        EnemyFixture::SetUp();
        auto* body = playerBody->AddComponent<Rigidbody>();
        body->isKinematic = true;
        playerBody->transform().SetPosition(glm::vec3(0, 0, -10));
        auto* saberBody = saberCollider->gameObject().AddComponent<Rigidbody>();
        saberBody->isKinematic = true;
        saberCollider->isTrigger = true;
        saberCollider->gameObject().transform().SetPosition(glm::vec3(20, 0, 0));
    }
    // One frame of exactly one fixed step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(engine.GetTime().fixedDeltaTime);
    }
};

TEST_F(ContactTest, ThePlayerEnteringTheZoneStartsTheChaseAndTheEnemyTouchingThePlayerLoses) {
    EnemyGroup& group = MakeGroup();
    group.transform().SetPosition(glm::vec3(0, 0, 6));
    Opponent& enemy = PlaceEnemy(&group, 1, glm::vec3(0, 0, 8));
    group.Init(nullptr);
    StartPlay();
    Steps(5);
    EXPECT_FALSE(group.WasPlayerDetected()) << "the enemies inside the zone do not count";

    playerBody->transform().SetPosition(glm::vec3(0, 0, 2));
    Steps(1);
    EXPECT_TRUE(group.WasPlayerDetected());
    EXPECT_TRUE(enemy.IsRunningAfterPlayer());
    EXPECT_FALSE(session->gameFinished);
    // 6 units apart, the boxes touch after 5 units of running: 1.25 s at 4 units per second.
    Steps(60);
    EXPECT_FALSE(session->gameFinished);
    Steps(10);
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
}

TEST_F(ContactTest, TheSaberSplitsAnEnemyWhoseChildrenSurviveTheSameHitBox) {
    GameObject& wide = firstDetector->gameObject();
    wide.SetActive(false);
    wide.AddComponent<SphereCollider>()->radius = 9.0f;
    wide.GetComponent<SphereCollider>()->isTrigger = true;
    wide.AddComponent<Rigidbody>()->isKinematic = true;
    wide.SetActive(true);
    EnemyGroup& group = MakeGroup();
    Opponent& enemy = PlaceEnemy(&group, 2, glm::vec3(0, 0, 6));
    group.Init(nullptr);
    StartPlay();
    Steps(2);
    ASSERT_EQ(firstDetector->ClosestEnemy(), &enemy);

    // A hit box large enough to cover the children's corners as well.
    saberCollider->size = glm::vec3(3.0f);
    saberCollider->gameObject().transform().SetPosition(glm::vec3(0, 0, 6));
    Steps(1);
    EXPECT_TRUE(enemy.IsDead());
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    EXPECT_TRUE(group.WasPlayerDetected());
    // The children overlap the hit box from their spawn, inside their invincible window: no hit now,
    // and no new contact start later while the overlap goes on.
    Steps(40);
    EXPECT_EQ(ActiveOpponents().size(), 4u);
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    // The detector forgot the dead enemy and, 0.5 s on, chose among the children it saw arrive.
    Opponent* chosen = firstDetector->ClosestEnemy();
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->IsAChild());
}

}  // namespace
