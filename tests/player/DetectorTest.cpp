// The player's enemy detectors: the wide detector's choice rules (ties, newcomers, the 10-unit drop,
// the 0.5 s spacing after a death, Stop, the master switch) and the close detector's hitting.
#include "tests/enemies/EnemyFixture.h"
#include "engine/physics/SphereCollider.h"
#include "gamecore/GameConstants.h"
#include "player/FirstDetector.h"
#include "player/Player.h"
#include "player/SecondDetector.h"

namespace {

// The enemies' play scene with the player's controller on its body and the two detectors at the
// origin; the real wide detector, created last, is the targeting the enemies report their deaths to.
class DetectorTest : public EnemyFixture {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        player = playerBody->AddComponent<Player>();
        firstDetector = Make<FirstDetector>("FirstDetector", [&](FirstDetector& d) { d.player = player; });
        firstDetector->gameObject().SetLayer(2);
        secondDetector =
            Make<SecondDetector>("SecondDetector", [&](SecondDetector& d) { d.player = player; });
        secondDetector->gameObject().SetLayer(2);
    }

    Opponent& Enemy(const glm::vec3& position) { return PlaceEnemy(nullptr, 1, position); }
    static Collider& ColliderOf(Opponent& o) { return *o.gameObject().GetComponent<BoxCollider>(); }
    void Enters(Opponent& o) { firstDetector->OnTriggerEnter(ColliderOf(o)); }
    void Leaves(Opponent& o) { firstDetector->OnTriggerExit(ColliderOf(o)); }
    // The detector's choice, checked against what the player was told.
    Opponent* Chosen() const {
        Opponent* chosen = firstDetector->ClosestEnemy();
        EXPECT_EQ(player->followedEnemy.Get(), chosen ? &chosen->transform() : nullptr);
        return chosen;
    }
    // Lets the spacing timer become ready (it starts unready with the detector).
    void ReadyTheTimer() { Frames(32); }

    Player* player = nullptr;
    FirstDetector* firstDetector = nullptr;
    SecondDetector* secondDetector = nullptr;
};

TEST_F(DetectorTest, ATieKeepsTheEnemyThatEnteredFirst) {
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left entered first" : "right entered first");
        Opponent& far = Enemy(glm::vec3(0, 0, 8));
        Opponent& left = Enemy(glm::vec3(-3, 0, 4));
        Opponent& right = Enemy(glm::vec3(3, 0, 4));
        Enters(far);
        Enters(leftFirst ? left : right);
        Enters(leftFirst ? right : left);
        ReadyTheTimer();
        ASSERT_EQ(Chosen(), &far);
        firstDetector->OnEnemyKilled(&far);
        EXPECT_EQ(Chosen(), &far) << "the pending choice waits for the next per-frame step";
        Frames(1);
        EXPECT_EQ(Chosen(), leftFirst ? &left : &right);
        for (Opponent* o : {&far, &left, &right}) {
            firstDetector->OnEnemyKilled(o);
            o->gameObject().SetActive(false);
        }
        Frames(40);
    }
}

TEST_F(DetectorTest, ANewcomerNeverDisplacesTheChoiceHoweverClose) {
    Opponent& first = Enemy(glm::vec3(0, 0, 6));
    Opponent& close = Enemy(glm::vec3(0, 0, 1));
    Enters(first);
    EXPECT_EQ(Chosen(), &first);
    Enters(close);
    Frames(40);
    EXPECT_EQ(Chosen(), &first);
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 2u);
}

TEST_F(DetectorTest, AChoiceThatLeftStaysUntilItIsFartherThanTenUnits) {
    Opponent& chosen = Enemy(glm::vec3(0, 0, 5));
    Opponent& other = Enemy(glm::vec3(0, 0, -7));
    Enters(chosen);
    Enters(other);
    Leaves(chosen);
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 1u);
    chosen.transform().SetPosition(glm::vec3(0, 0, 9.9f));
    Frames(1);
    EXPECT_EQ(Chosen(), &chosen);
    chosen.transform().SetPosition(glm::vec3(0, 0, 10.1f));
    Frames(1);
    EXPECT_EQ(Chosen(), &other) << "chosen again from the list, which no longer holds it";

    // With nothing else listed the choice becomes none.
    Leaves(other);
    other.transform().SetPosition(glm::vec3(0, 0, -12));
    Frames(1);
    EXPECT_EQ(Chosen(), nullptr);
}

TEST_F(DetectorTest, ChoicesAfterDeathsOfTheChosenEnemyAreHalfASecondApart) {
    Opponent& a = Enemy(glm::vec3(0, 0, 1));
    Opponent& b = Enemy(glm::vec3(0, 0, 2));
    Opponent& c = Enemy(glm::vec3(0, 0, 3));
    Opponent& d = Enemy(glm::vec3(0, 0, 4));
    for (Opponent* o : {&a, &b, &c, &d})
        Enters(*o);
    ASSERT_EQ(Chosen(), &a);

    // A death before the timer was ever ready waits for it: more than 0.5 s from the detector's start.
    firstDetector->OnEnemyKilled(&a);
    Frames(29);
    EXPECT_EQ(Chosen(), &a) << "the player keeps facing the ended enemy";
    for (int i = 0; i < 3 && Chosen() == &a; ++i)
        Frames(1);
    ASSERT_EQ(Chosen(), &b);

    // The next death of the choice: the spacing counts from the previous death-triggered choice
    // (the timer restarted then), not from the death.
    Frames(2);
    int sinceChoice = 2;
    firstDetector->OnEnemyKilled(&b);
    while (Chosen() == &b && sinceChoice < 60) {
        Frames(1);
        ++sinceChoice;
    }
    EXPECT_EQ(Chosen(), &c);
    // Strictly more than 0.5 s of frame time: 30 or 31 frames of 1/60 s, by float rounding.
    EXPECT_GE(sinceChoice, 30);
    EXPECT_LE(sinceChoice, 31);

    // Deaths of enemies that are not the choice only shorten the list.
    firstDetector->OnEnemyKilled(&d);
    Frames(40);
    EXPECT_EQ(Chosen(), &c);
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 1u);

    // Once ready, the timer waits: the choice is made in the very next per-frame step.
    firstDetector->OnEnemyKilled(&c);
    Frames(1);
    EXPECT_EQ(Chosen(), nullptr);
}

TEST_F(DetectorTest, AfterStopNeitherKillsNorDistanceNorContactsChangeTheChoice) {
    Opponent& a = Enemy(glm::vec3(0, 0, 2));
    Opponent& b = Enemy(glm::vec3(0, 0, 3));
    Enters(a);
    Enters(b);
    ReadyTheTimer();
    firstDetector->Stop();
    EXPECT_FALSE(firstDetector->IsWorking());

    firstDetector->OnEnemyKilled(&a);
    Frames(1);
    EXPECT_EQ(Chosen(), &a);
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 2u) << "kills are ignored";
    a.transform().SetPosition(glm::vec3(0, 0, 30));
    Frames(2);
    EXPECT_EQ(Chosen(), &a);
    Leaves(a);
    Leaves(b);
    Opponent& c = Enemy(glm::vec3(0, 0, 1));
    Enters(c);
    Frames(1);
    EXPECT_EQ(Chosen(), &a);
}

TEST_F(DetectorTest, OnlyEnemiesWithAnOpponentCountAndTheMasterSwitchIgnoresEverything) {
    GameObject& bare = engine.CreateObject("Layer10WithoutOpponent");
    bare.SetLayer(Layers::kEnemy);
    firstDetector->OnTriggerEnter(*bare.AddComponent<BoxCollider>());
    firstDetector->OnTriggerEnter(*saberCollider);
    firstDetector->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(firstDetector->EnemiesDetected().empty());
    EXPECT_EQ(Chosen(), nullptr);

    Opponent& a = Enemy(glm::vec3(0, 0, 2));
    Enters(a);
    Enters(a);  // one entry per contact start
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 2u);
    Leaves(a);
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 1u);

    firstDetector->isUsingIt = false;
    Opponent& b = Enemy(glm::vec3(0, 0, 1));
    Enters(b);
    Leaves(a);
    firstDetector->OnEnemyKilled(&a);
    a.transform().SetPosition(glm::vec3(0, 0, 40));
    Frames(40);
    EXPECT_EQ(firstDetector->EnemiesDetected().size(), 1u);
    EXPECT_EQ(Chosen(), &a) << "no drop of a far choice while switched off";
}

TEST_F(DetectorTest, TheCloseDetectorHitsWhileAnyEnemyIsInside) {
    Opponent& a = Enemy(glm::vec3(0, 0, 1));
    Opponent& b = Enemy(glm::vec3(1, 0, 1));
    GameObject& bare = engine.CreateObject("Layer10WithoutOpponent");
    bare.SetLayer(Layers::kEnemy);
    player->isHitting = false;
    secondDetector->OnTriggerEnter(*bare.AddComponent<BoxCollider>());
    EXPECT_FALSE(secondDetector->IsHitting());

    secondDetector->OnTriggerEnter(ColliderOf(a));
    EXPECT_TRUE(secondDetector->IsHitting());
    EXPECT_TRUE(player->isHitting);
    secondDetector->OnTriggerExit(ColliderOf(a));
    EXPECT_FALSE(secondDetector->IsHitting());
    EXPECT_FALSE(player->isHitting);
    secondDetector->OnTriggerEnter(ColliderOf(b));
    EXPECT_TRUE(secondDetector->IsHitting()) << "a later enemy starts it again";

    secondDetector->OnTriggerEnter(ColliderOf(a));
    secondDetector->OnTriggerExit(ColliderOf(b));
    EXPECT_TRUE(secondDetector->IsHitting()) << "one is still inside";
    EXPECT_TRUE(player->isHitting);
    secondDetector->OnEnemyKilled(&a);
    EXPECT_FALSE(secondDetector->IsHitting());
    EXPECT_FALSE(player->isHitting);
    EXPECT_TRUE(secondDetector->EnemiesDetected().empty());
}

TEST_F(DetectorTest, AnEnemyDeathReachesTheWideDetector) {
    Opponent& enemy = Enemy(glm::vec3(0, 0, 3));
    Enters(enemy);
    ASSERT_EQ(Chosen(), &enemy);
    SaberHits(enemy);
    EXPECT_TRUE(firstDetector->EnemiesDetected().empty()) << "the detector is told of every death";
}

// The same scene with contacts from physics.
class DetectorContactTest : public DetectorTest {
protected:
    DetectorContactTest() { usePhysics = true; }
    void SetUp() override {
        DetectorTest::SetUp();
        MakeContactBodies();
    }
};

TEST_F(DetectorContactTest, TheSaberSplitsAnEnemyWhoseChildrenSurviveTheSameHitBox) {
    GameObject& wide = firstDetector->gameObject();
    wide.SetActive(false);
    wide.AddComponent<SphereCollider>()->radius = 9.0f;
    wide.GetComponent<SphereCollider>()->isTrigger = true;
    wide.AddComponent<Rigidbody>()->isKinematic = true;
    wide.SetActive(true);
    EnemyGroup& group = MakeGroup();
    Opponent& enemy = PlaceEnemy(&group, 2, glm::vec3(0, 0, 6));
    group.Init();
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
