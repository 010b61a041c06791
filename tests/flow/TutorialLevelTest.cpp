// The tutorial level as the session places it: its instruction steps advanced by the player's body
// in the step zones, and its two platforms raised at their kill counts, with the navigation mesh
// rebuilt once a platform is up. The template is a small course built in code: a floor, a pit that
// the first platform fills when it rises, a floor beyond it, two step zones and three texts.
#include <memory>

#include "FlowFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "flow/TutorialLevelStep.h"

namespace {

const glm::vec3 kPlatformDown(0.0f, -2.5f, 7.0f);
const glm::vec3 kPlatformUp(0.0f, -0.5f, 7.0f);

class TutorialLevelTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        root = templates->Find("Tutorial");
        BuildCourse(*root);
        StartEngine();
        tutorial = Session().tutorialLevel.Get();
        ASSERT_NE(tutorial, nullptr);
        GameObject& body = engine->CreateObject("PlayerBody");
        body.SetLayer(8);
        playerBody = body.AddComponent<BoxCollider>();
        GameObject& enemy = engine->CreateObject("EnemyBody");
        enemy.SetLayer(10);
        enemyBody = enemy.AddComponent<BoxCollider>();
        Session().AddAmountEnemies(100);  // enough that no kill here clears the level
        Frames(1);
    }

    // Floor A (z −5 … 5), a pit (z 5 … 9) holding the first platform down below, floor B (z 9 … 19).
    void BuildCourse(GameObject& level) {
        Scene& s = *templates;
        auto* t = level.GetComponent<TutorialLevel>();
        t->amountEnemiesFirstGroup = 3;
        t->amountEnemiesSecondGroup = 5;
        auto* surface = level.AddComponent<NavMeshSurface>();
        surface->agentRadius = 0.4f;
        surface->cellSize = 0.2f;
        t->surface = surface;
        Slab(s, level, "FloorA", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(10.0f, 1.0f, 10.0f));
        Slab(s, level, "FloorB", glm::vec3(0.0f, -0.5f, 14.0f), glm::vec3(10.0f, 1.0f, 10.0f));
        t->firstPlatformAnimator = &Platform(s, level, "Platform1", kPlatformDown);
        t->secondPlatformAnimator = &Platform(s, level, "Platform2", glm::vec3(0.0f, -2.5f, 30.0f));
        for (int i = 0; i < 2; ++i) {
            GameObject& zone = s.CreateObject("Zone" + std::to_string(i), &level.transform());
            zone.SetLayer(14);
            auto* box = zone.AddComponent<BoxCollider>();
            box->isTrigger = true;
            zone.AddComponent<TutorialLevelStep>();
            t->stepColliders.emplace_back(box);
        }
        for (int i = 0; i < 3; ++i)
            t->stepTexts.emplace_back(&s.CreateObject("Text" + std::to_string(i), &level.transform()));
    }
    static void Slab(Scene& s, GameObject& level, const std::string& name, const glm::vec3& at,
                     const glm::vec3& size) {
        GameObject& slab = s.CreateObject(name, &level.transform());
        slab.transform().SetLocalPosition(at);
        slab.AddComponent<BoxCollider>()->size = size;
    }
    // A slab filling the pit when up, with a "GoUp" state that raises it from `down` in 0.3 s.
    static Animator& Platform(Scene& s, GameObject& level, const std::string& name, const glm::vec3& down) {
        GameObject& platform = s.CreateObject(name, &level.transform());
        platform.transform().SetLocalPosition(down);
        platform.AddComponent<BoxCollider>()->size = glm::vec3(10.0f, 1.0f, 4.0f);
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "GoUp";
        clip->length = 0.3f;
        AnimationCurve curve;
        curve.path = "";
        curve.property = AnimProperty::Position;
        curve.keys = {{0.0f, glm::vec4(down, 0.0f)}, {0.3f, glm::vec4(down + glm::vec3(0, 2, 0), 0.0f)}};
        clip->curves.push_back(curve);
        auto controller = std::make_shared<AnimatorController>();
        AnimatorLayer layer;
        layer.name = "Base";
        layer.states.push_back(AnimatorState{"Down", nullptr});
        layer.states.push_back(AnimatorState{"GoUp", clip});
        controller->layers.push_back(layer);
        auto* animator = platform.AddComponent<Animator>();
        animator->controller = controller;
        return *animator;
    }

    bool Shown(int i) const { return tutorial->stepTexts[static_cast<size_t>(i)]->ActiveSelf(); }
    bool ZoneOn(int i) const { return tutorial->stepColliders[static_cast<size_t>(i)]->Enabled(); }
    TutorialLevelStep& Zone(int i) const {
        return *tutorial->stepColliders[static_cast<size_t>(i)]->gameObject().GetComponent<TutorialLevelStep>();
    }
    static bool Rising(const Ref<Animator>& a) { return a->GetCurrentAnimatorStateInfo(0).IsName("GoUp"); }
    uint64_t MeshVersion() const { return tutorial->surface->Version(); }
    void Kills(int n) {
        for (int i = 0; i < n; ++i)
            Session().KillEnemy();
    }
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& l : log.lines)
            if (l.level == LogLevel::Info)
                out.push_back(l.text);
        return out;
    }

    GameObject* root = nullptr;
    TutorialLevel* tutorial = nullptr;
    BoxCollider* playerBody = nullptr;
    BoxCollider* enemyBody = nullptr;
    MemoryLogSink log;
};

TEST_F(TutorialLevelTest, TheStepsAdvanceOnePerZoneThePlayerEnters) {
    EXPECT_TRUE(Shown(0)) << "the first text keeps its template state";
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(tutorial->CurrentStep(), 0);

    Zone(0).OnTriggerEnter(*enemyBody);
    EXPECT_EQ(tutorial->CurrentStep(), 0) << "only the player's body counts";
    EXPECT_TRUE(ZoneOn(0));

    Zone(0).OnTriggerEnter(*playerBody);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(ZoneOn(0)) << "the zone cannot fire again";
    EXPECT_TRUE(ZoneOn(1));

    Zone(1).OnTriggerEnter(*playerBody);
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_FALSE(ZoneOn(1));
    EXPECT_EQ(tutorial->CurrentStep(), 2);

    // A contact past the last instruction has nothing to show and leaves the last one up.
    tutorial->OnTriggerEnter(*playerBody);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(tutorial->CurrentStep(), 2);

    // The end of play takes the instruction away before the result screen shows.
    Session().FinishGame(true);
    Frames(1);
    EXPECT_FALSE(Shown(2));
}

TEST_F(TutorialLevelTest, AFirstTextHiddenByTheTemplateStaysHidden) {
    root->GetComponent<TutorialLevel>()->stepTexts[0]->SetActive(false);
    StartEngine();
    Frames(1);
    const TutorialLevel& t = *Session().tutorialLevel;
    for (const auto& text : t.stepTexts)
        EXPECT_FALSE(text->ActiveSelf());
}

TEST_F(TutorialLevelTest, EachPlatformRisesAtItsKillCountAndTheMeshIsRebuiltOnceItIsUp) {
    const uint64_t built = MeshVersion();
    Kills(2);
    EXPECT_FALSE(Rising(tutorial->firstPlatformAnimator));
    Kills(1);
    EXPECT_TRUE(Rising(tutorial->firstPlatformAnimator)) << "the third kill raises the first platform";
    EXPECT_FALSE(Rising(tutorial->secondPlatformAnimator));
    Frames(19);
    EXPECT_EQ(MeshVersion(), built) << "not rebuilt while the platform rises";
    Frames(2);
    EXPECT_EQ(MeshVersion(), built + 1) << "rebuilt 0.33 s after the kill";
    EXPECT_EQ(tutorial->firstPlatformAnimator->transform().LocalPosition(), kPlatformUp);

    Kills(1);  // the 4th: nothing
    Frames(30);
    EXPECT_EQ(MeshVersion(), built + 1);
    EXPECT_FALSE(Rising(tutorial->secondPlatformAnimator));

    Kills(1);  // the 5th raises the second
    EXPECT_TRUE(Rising(tutorial->secondPlatformAnimator));
    Frames(21);
    EXPECT_EQ(MeshVersion(), built + 2);
    Kills(3);
    Frames(30);
    EXPECT_EQ(MeshVersion(), built + 2) << "counts beyond both do nothing";
    EXPECT_EQ(tutorial->EnemiesKilled(), 8);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"1", "2", "3", "Toast", "4", "5", "Test", "6", "7", "8"}));
}

TEST_F(TutorialLevelTest, WithEqualThresholdsOnlyTheFirstPlatformRises) {
    TutorialLevel& t = *root->GetComponent<TutorialLevel>();
    t.amountEnemiesFirstGroup = 2;
    t.amountEnemiesSecondGroup = 2;
    StartEngine();
    Session().AddAmountEnemies(100);
    Frames(1);
    tutorial = Session().tutorialLevel.Get();
    const uint64_t built = MeshVersion();
    Kills(6);
    Frames(30);
    EXPECT_TRUE(Rising(tutorial->firstPlatformAnimator));
    EXPECT_FALSE(Rising(tutorial->secondPlatformAnimator));
    EXPECT_EQ(MeshVersion(), built + 1);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"1", "2", "Toast", "3", "4", "5", "6"}));
}

// An agent walking from floor A towards floor B stops at the pit; the platform risen alone does not
// let it on, the rebuilt mesh does.
TEST_F(TutorialLevelTest, AnAgentReachesTheRaisedPlatformOnlyAfterTheRebuild) {
    GameObject& walker = engine->CreateObject("Walker");
    walker.transform().SetPosition(glm::vec3(0.0f, 0.0f, 2.0f));
    auto* agent = walker.AddComponent<NavMeshAgent>();
    agent->radius = 0.4f;
    const auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            agent->SetNextPosition(walker.transform().Position() + glm::vec3(0.0f, 0.0f, 0.1f));
            Frames(1);
        }
        return walker.transform().Position().z;
    };
    EXPECT_LT(walk(60), 5.0f) << "the pit stops it";
    Kills(3);
    Frames(18);  // up after 0.3 s, not yet rebuilt
    ASSERT_EQ(tutorial->firstPlatformAnimator->transform().LocalPosition(), kPlatformUp);
    EXPECT_LT(walk(1), 5.0f) << "the old mesh still ends at the pit";
    Frames(2);
    EXPECT_GT(walk(100), 10.0f) << "over the platform onto floor B";
}

}  // namespace
