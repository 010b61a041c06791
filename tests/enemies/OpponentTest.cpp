// Opponents: kill counting over the split tree, the split's geometry and set-up, the invincible
// window, the chase, losing by contact, markers and deaths without a group.
#include <set>

#include "EnemyFixture.h"
#include "engine/math/Bounds.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace {

class OpponentTest : public EnemyFixture {
protected:
    // Hits every vulnerable live enemy with the saber, lets the children's windows pass, and repeats
    // until no enemy is left. Returns the number of saber hits.
    int KillEverything() {
        int hits = 0;
        for (int round = 0; round < 10 && !ActiveOpponents().empty(); ++round) {
            for (Opponent* o : ActiveOpponents()) {
                if (!o->IsDead() && !o->IsTemporaryInvincible()) {
                    SaberHits(*o);
                    ++hits;
                }
            }
            Frames(20);
        }
        return hits;
    }
    static glm::vec3 Horizontal(glm::vec3 v) { return glm::vec3(v.x, 0.0f, v.z); }
};

TEST_F(OpponentTest, SplitTreeKillsFollowThePowersOfFour) {
    const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {2, 5}, {3, 21}, {4, 85}, {5, 341}};
    for (const auto& [life, kills] : table)
        EXPECT_EQ(Opponent::SplitTreeKills(life), kills) << "life " << life;
}

TEST_F(OpponentTest, ALifeThreeEnemyReportsTwentyOneAndEveryDeathOfItsTreeIsOneKill) {
    EnemyGroup& group = MakeGroup();
    PlaceEnemy(&group, 3, glm::vec3(0, 0, 8));
    group.Init();
    EXPECT_EQ(session->amountEnemies, 21);
    EXPECT_EQ(group.GetAmountEnemies(), 21);

    EXPECT_EQ(KillEverything(), 21);
    EXPECT_EQ(session->amountEnemiesKilled, 21);
    EXPECT_EQ(group.GetAmountEnemies(), 0);
    EXPECT_EQ(LightImpacts(), 21);
}

TEST_F(OpponentTest, ASplitPutsFourChildrenOnTheCornersOfAWorldAlignedUnitSquare) {
    MakeNavFloor();
    EnemyGroup& group = MakeGroup();
    const glm::vec3 at(3, 0, 5);
    Opponent& parent = PlaceEnemy(&group, 3, at);
    // Turned, to show that the square follows the world axes and not the enemy's facing.
    parent.transform().SetEulerAngles(glm::vec3(0, 37, 0));
    group.Init();
    StartPlay();

    SaberHits(parent);
    EXPECT_TRUE(parent.IsDead());
    EXPECT_FALSE(parent.gameObject().ActiveSelf());
    const std::vector<Opponent*> children = ActiveOpponents();
    ASSERT_EQ(children.size(), 4u);
    // Spawn order: (forward, left) = (+,+), (+,-), (-,+), (-,-).
    const glm::vec3 corners[] = {at + glm::vec3(-0.5f, 0, 0.5f), at + glm::vec3(0.5f, 0, 0.5f),
                                 at + glm::vec3(-0.5f, 0, -0.5f), at + glm::vec3(0.5f, 0, -0.5f)};
    for (size_t i = 0; i < 4; ++i) {
        Opponent& child = *children[i];
        SCOPED_TRACE("child " + std::to_string(i));
        const glm::vec3 p = child.transform().Position();
        EXPECT_NEAR(p.x, corners[i].x, 0.05f);
        EXPECT_NEAR(p.z, corners[i].z, 0.05f);
        EXPECT_NEAR(p.y, 0.0f, 0.2f);  // on the floor's mesh
        EXPECT_EQ(child.Life(), 2);
        EXPECT_EQ(child.transform().LocalScale(), glm::vec3(2.0f));
        EXPECT_TRUE(child.IsAChild());
        EXPECT_TRUE(child.IsTemporaryInvincible());
        EXPECT_EQ(child.Group(), &group);
        // Knocked straight away from the parent's spot, while facing it.
        const glm::vec3 away = glm::normalize(p - at);
        EXPECT_NEAR(glm::dot(child.PushBackForce(), away), 1.0f, 1e-4f);
        const glm::vec3 velocity = child.gameObject().GetComponent<Rigidbody>()->Velocity();
        EXPECT_NEAR(glm::length(velocity - away * (Opponent::kPushBackImpulse / kEnemyMass)), 0.0f, 1e-3f);
        const glm::vec3 facing = child.transform().Forward();
        EXPECT_NEAR(facing.y, 0.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(facing, glm::normalize(Horizontal(at - p))), 1.0f, 1e-3f);
        // The life-2 material; the face on this child's own copy is already the chasing one, since
        // the saber hit alerted the group right after the children spawned.
        EXPECT_EQ(BodyColour(child), lifeMaterials[1]->baseColor);
        EXPECT_EQ(BodyTexture(child), unhappy);
        EXPECT_EQ(lifeMaterials[1]->mainTexture, nullptr);
    }
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    EXPECT_EQ(group.GetAmountEnemies(), 20);
    // Registered before the group was alerted, so the saber hit set them running at once.
    EXPECT_EQ(group.Enemies().size(), 5u);
    for (Opponent* child : children)
        EXPECT_TRUE(child->IsRunningAfterPlayer());

    // The marker floats life + 3 = 5 above the spot; the hit effect half a unit above it.
    const std::vector<GameObject*> markers = ActiveMarkers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(glm::distance(markers[0]->transform().Position(), at + glm::vec3(0, 5, 0)), 0.0f, 1e-4f);
    GameObject* effect = pool->pooledObjects().At(0);
    ASSERT_EQ(effect->Name(), "SwordHit");
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_NEAR(glm::distance(effect->transform().Position(), at + glm::vec3(0, 0.5f, 0)), 0.0f, 1e-4f);

    // 0.5 s after the spawn the bodies stop.
    Frames(29);
    EXPECT_GT(glm::length(children[0]->gameObject().GetComponent<Rigidbody>()->Velocity()), 0.0f);
    Frames(2);
    for (Opponent* child : children)
        EXPECT_EQ(child->gameObject().GetComponent<Rigidbody>()->Velocity(), glm::vec3(0.0f));
}

TEST_F(OpponentTest, WithoutANavigationMeshAChildKeepsThePlaceItHad) {
    Opponent& first = PlaceEnemy(nullptr, 2, glm::vec3(3, 0, 5));
    SaberHits(first);
    std::vector<Opponent*> children = ActiveOpponents();
    ASSERT_EQ(children.size(), 4u);
    for (Opponent* child : children)
        EXPECT_EQ(child->transform().Position(), glm::vec3(0.0f))
            << "a fresh copy stays at its template's place";

    Frames(20);
    Opponent& reused = *children[0];
    reused.transform().SetPosition(glm::vec3(7, 0, 7));
    SaberHits(reused);  // life 1: dies for good, its copy goes back to the pool
    Opponent& second = PlaceEnemy(nullptr, 2, glm::vec3(-4, 0, -4));
    SaberHits(second);
    EXPECT_TRUE(reused.gameObject().ActiveSelf()) << "the oldest free copy is handed out first";
    EXPECT_EQ(reused.transform().Position(), glm::vec3(7, 0, 7));
}

TEST_F(OpponentTest, ASaberHitAlertsTheGroupAndOtherHitsDoNot) {
    for (const bool tellGroup : {true, false}) {
        SCOPED_TRACE(tellGroup ? "saber hit" : "bullet or missile hit");
        EnemyGroup& group = MakeGroup();
        Opponent& hit = PlaceEnemy(&group, 2, glm::vec3(0, 0, 6));
        Opponent& other = PlaceEnemy(&group, 1, glm::vec3(3, 0, 6));
        group.Init();
        StartPlay();

        if (tellGroup)
            SaberHits(hit);
        else
            hit.LoseLife(false);
        EXPECT_TRUE(hit.IsDead());
        EXPECT_EQ(group.WasPlayerDetected(), tellGroup);
        EXPECT_EQ(other.IsRunningAfterPlayer(), tellGroup);
        EXPECT_EQ(group.ownCollider->Enabled(), !tellGroup);
        EXPECT_EQ(group.GetAmountEnemies(), 5);
        EXPECT_EQ(hit.Group(), nullptr);

        Frames(31);  // past the children's post-spawn step
        int running = 0;
        for (Opponent* o : ActiveOpponents()) {
            running += o->IsAChild() && o->Group() == &group && o->IsRunningAfterPlayer();
            if (o->IsAChild()) {
                EXPECT_EQ(BodyTexture(*o), tellGroup ? unhappy : damaged);
            }
        }
        EXPECT_EQ(running, tellGroup ? 4 : 0);
        for (Opponent* o : ActiveOpponents())
            o->gameObject().SetActive(false);
    }
}

TEST_F(OpponentTest, AnInvincibleChildIgnoresThePlayerAndTheSaberUntilItsWindowEnds) {
    EnemyGroup& group = MakeGroup();
    playerBody->transform().SetPosition(glm::vec3(0, 0, -20));
    Opponent& parent = PlaceEnemy(&group, 2, glm::vec3(0, 0, 6));
    group.Init();
    StartPlay();
    SaberHits(parent);
    Opponent& child = *ActiveOpponents().at(0);
    const glm::vec3 spawned = child.transform().Position();

    PlayerTouches(child);
    SaberHits(child);
    EXPECT_FALSE(session->gameFinished);
    EXPECT_FALSE(child.IsDead());
    Frames(17);  // 0.28 s: still inside the 0.3 s window, and it does not move although chasing
    ASSERT_TRUE(child.IsRunningAfterPlayer());
    EXPECT_TRUE(child.IsTemporaryInvincible());
    EXPECT_EQ(child.transform().Position(), spawned);
    PlayerTouches(child);
    EXPECT_FALSE(session->gameFinished);

    Frames(2);  // 0.32 s
    EXPECT_FALSE(child.IsTemporaryInvincible());
    EXPECT_NE(child.transform().Position(), spawned);
    PlayerTouches(child);
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
}

TEST_F(OpponentTest, AChasingEnemyRunsStraightAtThePlayerAndTurnsAtMostFiveHundredDegreesASecond) {
    EnemyGroup& group = MakeGroup();
    playerBody->transform().SetPosition(glm::vec3(0, 0, -20));
    Opponent& enemy = PlaceEnemy(&group, 1, glm::vec3(0, 0, 0));  // facing +z, away from the player
    group.Init();
    StartPlay();
    Frames(10);
    EXPECT_EQ(enemy.transform().Position(), glm::vec3(0.0f)) << "idle until the group detects the player";
    EXPECT_EQ(enemy.ownAnimator->GetCurrentAnimatorStateInfo(0).name, "Idle");

    const glm::quat before = enemy.transform().Rotation();
    group.DetectPlayer();
    EXPECT_EQ(BodyTexture(enemy), unhappy);
    Frames(6);
    const Animator& animator = *enemy.ownAnimator;
    EXPECT_EQ(animator.IsInTransition(0) ? animator.GetNextAnimatorStateInfo(0).name
                                         : animator.GetCurrentAnimatorStateInfo(0).name,
              "Run");
    EXPECT_NEAR(glm::distance(enemy.transform().Position(), glm::vec3(0, 0, -0.4f)), 0.0f, 1e-4f);
    EXPECT_NEAR(Math::Angle(before, enemy.transform().Rotation()), 50.0f, 0.1f);
    Frames(60);
    EXPECT_NEAR(enemy.transform().Position().z, -4.4f, 1e-3f);
    EXPECT_NEAR(glm::dot(enemy.transform().Forward(), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);

    PlayerTouches(enemy);
    EXPECT_TRUE(session->gameFinished);
    EXPECT_FALSE(session->playerWon);
    PlayerTouches(enemy);  // repeated touches change nothing
    EXPECT_FALSE(session->playerWon);
}

TEST_F(OpponentTest, FourDeathsInOneFrameShowFourMarkersThatLeaveHalfASecondLater) {
    std::vector<Opponent*> enemies;
    for (int i = 0; i < 4; ++i)
        enemies.push_back(&PlaceEnemy(nullptr, 1, glm::vec3(2.0f * static_cast<float>(i), 0, 6)));
    for (Opponent* o : enemies)
        SaberHits(*o);
    EXPECT_TRUE(ActiveOpponents().empty()) << "life 1: no children";
    std::vector<GameObject*> markers = ActiveMarkers();
    ASSERT_EQ(markers.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3 expected(2.0f * static_cast<float>(i), 3.0f, 6.0f);
        EXPECT_NEAR(glm::distance(markers[i]->transform().Position(), expected), 0.0f, 1e-4f);
        EXPECT_EQ(markers[i]->transform().Parent(), &uiPool->transform());
    }
    Frames(1);
    for (GameObject* marker : markers)
        EXPECT_EQ(marker->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).name, "Appear");
    Frames(28);
    EXPECT_EQ(ActiveMarkers().size(), 4u);
    Frames(2);
    EXPECT_TRUE(ActiveMarkers().empty());
}

TEST_F(OpponentTest, AfterTheFinishDeathsStillCountButShowNoMarker) {
    Opponent& enemy = PlaceEnemy(nullptr, 1, glm::vec3(0, 0, 3));
    session->gameFinished = true;
    SaberHits(enemy);
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    EXPECT_EQ(targeting->killed, std::vector<Opponent*>{&enemy}) << "the targeting is told of every death";
    EXPECT_EQ(hitFeedback->pulses, 1);
    EXPECT_TRUE(ActiveMarkers().empty());
}

TEST_F(OpponentTest, AnEnemyWithoutAGroupDiesAndSplitsNormally) {
    Opponent& enemy = PlaceEnemy(nullptr, 2, glm::vec3(0, 0, 3));
    SaberHits(enemy);
    ASSERT_EQ(ActiveOpponents().size(), 4u);
    for (Opponent* child : ActiveOpponents())
        EXPECT_EQ(child->Group(), nullptr);
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    Frames(31);
    for (Opponent* child : ActiveOpponents())
        EXPECT_FALSE(child->IsRunningAfterPlayer());
}

TEST_F(OpponentTest, ADeadEnemyIgnoresContacts) {
    Opponent& enemy = PlaceEnemy(nullptr, 1, glm::vec3(0, 0, 3));
    SaberHits(enemy);
    SaberHits(enemy);
    PlayerTouches(enemy);
    EXPECT_EQ(session->amountEnemiesKilled, 1);
    EXPECT_FALSE(session->gameFinished);
}

// A split against the level's solid parts, with physics pushing the children: a wall (1 wide, 1.6
// high) and a block (1.2 high) whose top the mesh also covers, as in the game's levels. Each child
// must end on the floor's mesh, outside both boxes, where the saber and the player reach it.
class SplitBesideWallTest : public EnemyFixture {
public:
    static glm::vec3 Horizontal(glm::vec3 v) { return glm::vec3(v.x, 0.0f, v.z); }


protected:
    SplitBesideWallTest() { usePhysics = true; }

    void SetUp() override {
        EnemyFixture::SetUp();
        GameObject& level = engine.CreateObject("Level");
        level.SetActive(false);
        AddBox(level, "Floor", glm::vec3(0, -0.5f, 0), glm::vec3(30, 1, 30));
        AddBox(level, "Wall", wall.center, wall.extents * 2.0f);
        AddBox(level, "Block", block.center, block.extents * 2.0f);
        auto* surface = level.AddComponent<NavMeshSurface>();
        surface->agentRadius = 0.4f;  // the levels' settings
        surface->agentHeight = 1.8f;
        surface->cellSize = 0.2f;
        level.SetActive(true);
        NavMeshHit top;
        ASSERT_TRUE(NavMesh::SamplePosition(block.center + glm::vec3(0, 0.6f, 0), top, 0.3f));
        ASSERT_GT(top.position.y, 1.0f) << "the block's top is walkable, a place the children must not be put";

        // The game's enemies carry a navigation agent that keeps them on the mesh.
        GameObject* basic = nullptr;
        templates->ForEachObject([&](GameObject& go) {
            if (go.Name() == "BasicOpponent")
                basic = &go;
        });
        ASSERT_NE(basic, nullptr);
        auto* agent = basic->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->updateRotation = false;
        basic->GetComponent<Opponent>()->navMeshAgent = agent;
    }

    void AddBox(GameObject& parent, const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        GameObject& go = engine.CreateObject(name, &parent.transform());
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>()->size = size;
    }

    void ExpectOnTheFloor(Opponent& child, const glm::vec3& parent, bool spread) const {
        const glm::vec3 p = child.transform().Position();
        SCOPED_TRACE(testing::Message() << "child at " << p.x << ", " << p.y << ", " << p.z);
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.05f)) << "off the mesh";
        EXPECT_NEAR(p.y, 0.0f, 0.2f) << "not on the floor: on the block's top";
        EXPECT_FALSE(InsideFootprint(p, wall)) << "inside the wall";
        EXPECT_FALSE(InsideFootprint(p, block)) << "inside the block";
        EXPECT_TRUE(child.navMeshAgent->IsOnNavMesh());
        if (spread) {  // knocked away from the parent's spot, as in the open
            EXPECT_GT(glm::length(Horizontal(p - parent)), 0.5f);
        }
    }

    static bool InsideFootprint(const glm::vec3& p, const Bounds& b) {
        return std::abs(p.x - b.center.x) < b.extents.x && std::abs(p.z - b.center.z) < b.extents.z;
    }

    const Bounds wall{glm::vec3(2.5f, 0.8f, 0.0f), glm::vec3(0.5f, 0.8f, 5.0f)};    // x 2 ... 3
    const Bounds block{glm::vec3(0.5f, 0.6f, -2.25f), glm::vec3(1.5f, 0.6f, 1.25f)};  // z -3.5 ... -1
};

TEST_F(SplitBesideWallTest, EveryChildEndsOnTheFloorOutsideTheWallAndTheBlock) {
    struct Case {
        const char* where;
        glm::vec3 parent;
    };
    // Half a unit from the faces: corners of the children's square lie inside the boxes.
    const Case cases[] = {
        {"beside the wall", glm::vec3(1.55f, 0, 3)},
        {"beside the block", glm::vec3(-0.5f, 0, -0.55f)},
        {"in the corner of both", glm::vec3(1.55f, 0, -0.55f)},
    };
    playerBody->transform().SetPosition(glm::vec3(10, 0, -10));
    EnemyGroup& group = MakeGroup();
    StartPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Opponent& parent = PlaceEnemy(&group, 2, c.parent);
        SaberHits(parent);
        std::vector<Opponent*> children = ActiveOpponents();
        ASSERT_EQ(children.size(), 4u);
        // While invincible the children only fly apart; then they chase the player, who stands
        // beyond the wall and the block, pressing them against both.
        Seconds(0.25f);
        for (Opponent* child : children)
            ExpectOnTheFloor(*child, c.parent, true);
        Seconds(1.0f);
        for (Opponent* child : children)
            ExpectOnTheFloor(*child, c.parent, false);
        // Done with this case: the children die for good, and their copies go back to the pool.
        for (Opponent* child : children) {
            child->transform().SetPosition(glm::vec3(-8, 0, 8));
            child->LoseLife(false);
        }
        Frames(1);
    }
}

}  // namespace

// The face goes on the enemy's own copy of its life material: nobody else's body changes, the shared
// material keeps its texture, and an enemy enabled again (a pool's copy used anew) starts faceless.
TEST_F(OpponentTest, FacesStayOnTheirOwnEnemyAndAreGoneWhenItIsEnabledAgain) {
    EnemyGroup& group = MakeGroup();
    Opponent& chaser = PlaceEnemy(&group, 1, glm::vec3(0, 0, 6));
    GameObject& idleObject = engine.CreateObject("Idle");  // same life, not in the group
    Opponent& idle = Configure(idleObject, 1);
    group.Init();
    StartPlay();
    group.DetectPlayer();
    Frames(2);
    ASSERT_TRUE(chaser.IsRunningAfterPlayer());
    EXPECT_EQ(BodyTexture(chaser), unhappy);
    EXPECT_EQ(BodyTexture(idle), nullptr);
    EXPECT_EQ(lifeMaterials[0]->mainTexture, nullptr);
    EXPECT_EQ(BodyColour(chaser), lifeMaterials[0]->baseColor);

    chaser.gameObject().SetActive(false);
    chaser.gameObject().SetActive(true);
    EXPECT_EQ(BodyTexture(chaser), nullptr);
    EXPECT_EQ(BodyColour(chaser), lifeMaterials[0]->baseColor);
}
