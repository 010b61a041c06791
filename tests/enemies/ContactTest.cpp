// The enemies' contacts as physics reports them: a group's zone, the player's body and the saber's
// hit box, each telling apart the others by layer alone (the wide detector's: tests/player).
#include "EnemyFixture.h"

namespace {

class ContactTest : public EnemyFixture {
protected:
    ContactTest() { usePhysics = true; }
    void SetUp() override {
        EnemyFixture::SetUp();
        MakeContactBodies();
    }
};

TEST_F(ContactTest, ThePlayerEnteringTheZoneStartsTheChaseAndTheEnemyTouchingThePlayerLoses) {
    EnemyGroup& group = MakeGroup();
    group.transform().SetPosition(glm::vec3(0, 0, 6));
    Opponent& enemy = PlaceEnemy(&group, 1, glm::vec3(0, 0, 8));
    group.Init();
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

}  // namespace
