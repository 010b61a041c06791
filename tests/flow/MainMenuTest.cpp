// The main menu: the level track for stored levels (pages of N circles), the tutorial's hidden
// block, and the start animation of the two hint texts, at once for the tutorial.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/MainMenuScript.h"
#include "tests/support/StateController.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the menu without a GameManager, so the tests call StartGame themselves and the menu takes
// its level and coins from the preferences alone.
class MainMenuTest : public ::testing::Test {
protected:
    // The number of circles on one page of the track; the expected rows in the tests are written
    // out for five.
    static constexpr int kTrack = 5;

    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("boomblade-menu-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }

    // Stores the progress, then loads a game scene holding only the menu.
    void Load(int level, int coins) {
        // Preferences are reached through statics, so no two engines may overlap: the old one goes
        // first, and the inner block ends the writer before the engine under test is made. The
        // values therefore reach the menu by way of the disk.
        engine.reset();
        {
            Engine writer;
            writer.AddSystem(std::make_unique<PlayerPrefs>(dataDir.string()));
            PlayerPrefs::SetInt("LevelTemporary", level);
            PlayerPrefs::SetInt("CoinsTemporary", coins);
            ASSERT_TRUE(PlayerPrefs::Save());
        }
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.string()));
        engine->AddSceneToBuild(0, "Game", [this](Scene& s) { Build(s); });
        engine->LoadSceneImmediately(0);
        // This raw pointer belongs to the scene just loaded; each Load replaces it, and it must
        // not be used once the engine is reset.
        menu = MainMenuScript::Instance.Get();
        ASSERT_NE(menu, nullptr);
    }

    Animator* MakeAnimator(Scene& s, const std::string& name, std::shared_ptr<AnimatorController> c) {
        auto* a = s.CreateObject(name).AddComponent<Animator>();
        a->controller = std::move(c);
        return a;
    }
    Text* MakeText(Scene& s, const std::string& name) {
        auto* t = s.CreateObject(name).AddComponent<Text>();
        // Seeing this text after a load shows that the menu did not write to the field.
        t->text = "as the scene shows it";
        return t;
    }

    void Build(Scene& s) {
        // The first state in each list is where an untouched animator rests: Idle for the circles
        // and Shown for the hints. The other names are the ones the tests expect the menu to
        // switch to.
        const auto circle = StateController({"Idle", "Finished", "Ongoing"});
        const auto hint = StateController({"Shown", "Hide", "Appear", "Disappear"});
        GameObject& holder = s.CreateObject("MainMenuScript");
        // The holder stays inactive while its references are filled in and is switched on as the
        // last step, so the menu does not come alive with fields still empty.
        holder.SetActive(false);
        auto* m = holder.AddComponent<MainMenuScript>();
        m->mainMenuPanel = &s.CreateObject("MainMenu");
        m->upperBlock = &s.CreateObject("UpperBlock");
        m->startTextAnimator = MakeAnimator(s, "StartHint", hint);
        m->stopTextAnimator = MakeAnimator(s, "StopHint", hint);
        m->coinText = MakeText(s, "Coins");
        m->levelText = MakeText(s, "LevelText");
        for (int k = 0; k < kTrack; ++k) {
            m->worldLevelTexts.emplace_back(MakeText(s, "Circle" + std::to_string(k) + "/Text"));
            m->worldLevelCircleAnimators.emplace_back(MakeAnimator(s, "Circle" + std::to_string(k), circle));
            m->littleWorldLevelCircleAnimators.emplace_back(MakeAnimator(s, "Dot" + std::to_string(k), circle));
        }
        // A spawner of 12 numbered levels whose 6th and 12th are boss levels, and endless templates.
        auto* spawner = s.CreateObject("LevelManager").AddComponent<LevelManager>();
        // Each template is kept inactive, as it serves only to tell the menu whether its level is
        // a boss level.
        const auto level = [&s](const std::string& name, bool boss) {
            GameObject& t = s.CreateObject(name);
            t.SetActive(false);
            t.AddComponent<Level>()->isBossLevel = boss;
            return Ref<GameObject>(&t);
        };
        // The remainder test marks numbers 6 and 12. Numbers from 13 on have no template of their
        // own here and fall to the two endless lists.
        for (int n = 1; n <= 12; ++n)
            spawner->levels.push_back(level("Level" + std::to_string(n), n % 6 == 0));
        spawner->endlessLevels.push_back(level("Endless", false));
        spawner->endlessBossLevels.push_back(level("EndlessBoss", true));
        m->levelManager = spawner;
        for (int k = 0; k < kTrack; ++k)
            m->bossMarks.emplace_back(&s.CreateObject("Circle" + std::to_string(k) + "/BossMark"));
        m->bossCaption = &s.CreateObject("BossCaption");
        holder.SetActive(true);
    }
    // Gives the marks from left to right, so that a whole page can be compared with one list.
    std::vector<bool> Marks() const {
        std::vector<bool> out;
        for (const Ref<GameObject>& g : menu->bossMarks) out.push_back(g->ActiveSelf());
        return out;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Tick(1.0f / 60.0f);
    }
    // Reads the state on layer 0 by name.
    static std::string StateOf(const Ref<Animator>& a) { return a->GetCurrentAnimatorStateInfo(0).name; }
    Strings TrackTexts() const {
        Strings out;
        for (const Ref<Text>& t : menu->worldLevelTexts) out.push_back(t->text);
        return out;
    }
    Strings States(const std::vector<Ref<Animator>>& list) const {
        Strings out;
        for (const Ref<Animator>& a : list) out.push_back(StateOf(a));
        return out;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    MainMenuScript* menu = nullptr;
};

TEST_F(MainMenuTest, TheTrackShowsTheCurrentLevelOnItsPageOfFiveCircles) {
    // The big circles tell past, current and coming levels apart; the small ones show only what is
    // finished, so the current level stays Idle there.
    struct Case {
        int level;
        Strings texts, big, small;
    };
    const Strings idle(kTrack, "Idle");
    // A page begins at (level - 1) / 5 * 5 + 1 in whole numbers: 7 gives 6 and 13 gives 11. Levels
    // 5 and 6 check the page turn, where 5 is the last circle of the first page and 6 the first of
    // the next.
    const std::vector<Case> cases = {
        {1, {"1", "2", "3", "4", "5"}, {"Ongoing", "Idle", "Idle", "Idle", "Idle"}, idle},
        {5, {"1", "2", "3", "4", "5"}, {"Finished", "Finished", "Finished", "Finished", "Ongoing"},
         {"Finished", "Finished", "Finished", "Finished", "Idle"}},
        {6, {"6", "7", "8", "9", "10"}, {"Ongoing", "Idle", "Idle", "Idle", "Idle"}, idle},
        {7, {"6", "7", "8", "9", "10"}, {"Finished", "Ongoing", "Idle", "Idle", "Idle"},
         {"Finished", "Idle", "Idle", "Idle", "Idle"}},
        {13, {"11", "12", "13", "14", "15"}, {"Finished", "Finished", "Ongoing", "Idle", "Idle"},
         {"Finished", "Finished", "Idle", "Idle", "Idle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.level));
        Load(c.level, 42);
        Frames(1);
        EXPECT_EQ(menu->level, c.level);
        EXPECT_EQ(menu->levelText->text, "Level " + std::to_string(c.level));
        EXPECT_EQ(menu->coinText->text, "42");
        EXPECT_TRUE(menu->upperBlock->ActiveSelf());
        EXPECT_EQ(TrackTexts(), c.texts);
        EXPECT_EQ(States(menu->worldLevelCircleAnimators), c.big);
        EXPECT_EQ(States(menu->littleWorldLevelCircleAnimators), c.small);
    }
}

// The boss levels among the shown numbers carry their mark, in the campaign and past it; the caption
// shows for a boss level in play.
TEST_F(MainMenuTest, TheTrackAndTheCaptionMarkBossLevels) {
    // The marks depend on the whole page, the caption only on the stored level: at level 7 the
    // circle for 6 is marked, but the caption stays hidden.
    struct Case {
        int level;
        std::vector<bool> marks;
        bool caption;
    };
    // Every sixth number is a boss level, past the twelve campaign templates as well, which is why
    // 18 and 30 are marked. Level 1 shows no mark because 6 is already on the next page.
    const std::vector<Case> cases = {
        {1, {false, false, false, false, false}, false},  // 1 to 5
        {7, {true, false, false, false, false}, false},   // 6 to 10
        {12, {false, true, false, false, false}, true},   // 11 to 15
        {17, {false, false, true, false, false}, false},  // 16 to 20: 18 is endless, a boss number
        {30, {false, false, false, false, true}, true},   // 26 to 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.level));
        Load(c.level, 0);
        Frames(1);
        EXPECT_EQ(Marks(), c.marks);
        EXPECT_EQ(menu->bossCaption->ActiveSelf(), c.caption);
    }
}

TEST_F(MainMenuTest, TheTutorialHidesTheUpperBlockAndLeavesTheTexts) {
    // The 42 coins are stored so that a menu writing its texts in the tutorial would be caught by
    // the checks on the placeholder.
    Load(0, 42);
    Frames(1);
    EXPECT_FALSE(menu->upperBlock->ActiveSelf());
    EXPECT_EQ(menu->coinText->text, "as the scene shows it");
    EXPECT_EQ(menu->levelText->text, "as the scene shows it");
    EXPECT_EQ(TrackTexts(), Strings(kTrack, "as the scene shows it"));
    EXPECT_EQ(States(menu->worldLevelCircleAnimators), Strings(kTrack, "Idle"));
}

TEST_F(MainMenuTest, StartingALevelHidesTheMenuThenAnimatesTheHintsAway) {
    Load(3, 0);
    Frames(1);
    // The stop hint is put out of sight while the menu is up; the start hint is left in its
    // resting state.
    EXPECT_EQ(StateOf(menu->stopTextAnimator), "Hide") << "before the first frame";
    EXPECT_EQ(StateOf(menu->startTextAnimator), "Shown");

    menu->StartGame(false);
    EXPECT_FALSE(menu->mainMenuPanel->ActiveSelf());
    // The stop hint needs a tick to reach its new state, whereas the panel is already hidden when
    // StartGame returns.
    Frames(1);
    EXPECT_EQ(StateOf(menu->stopTextAnimator), "Appear");
    EXPECT_EQ(StateOf(menu->startTextAnimator), "Shown");
    Frames(87);  // 1.48 s since the start
    EXPECT_EQ(StateOf(menu->stopTextAnimator), "Appear");
    // These ticks bring the total to 91 since the start, about 1.52 s, by which time both hints
    // are leaving. Their objects stay active so that the animation can be seen.
    Frames(3);
    EXPECT_EQ(StateOf(menu->startTextAnimator), "Disappear");
    EXPECT_EQ(StateOf(menu->stopTextAnimator), "Disappear");
    EXPECT_TRUE(menu->startTextAnimator->gameObject().ActiveSelf());
    // After 152 ticks both objects are switched off, roughly a second after they began to
    // disappear.
    Frames(61);  // 2.53 s
    EXPECT_FALSE(menu->startTextAnimator->gameObject().ActiveSelf());
    EXPECT_FALSE(menu->stopTextAnimator->gameObject().ActiveSelf());
}

TEST_F(MainMenuTest, StartingTheTutorialHidesEverythingAtOnce) {
    Load(0, 0);
    Frames(1);
    // No frame is ticked between this call and the checks, so the hints must go within the call
    // itself, without the timed sequence of a normal level.
    menu->StartGame(true);
    EXPECT_FALSE(menu->mainMenuPanel->ActiveSelf());
    EXPECT_FALSE(menu->startTextAnimator->gameObject().ActiveSelf());
    EXPECT_FALSE(menu->stopTextAnimator->gameObject().ActiveSelf());
}

}  // namespace
