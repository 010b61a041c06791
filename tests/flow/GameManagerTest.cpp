// The game session: what a fresh scene shows and places, the start, counting, the one end of play,
// the stored progress and the result screen.
#include "FlowFixture.h"
#include "enemies/Bullet.h"
#include "enemies/Missile.h"
#include "flow/FinishLineDirecter.h"
#include "player/FirstDetector.h"

namespace {

using Strings = std::vector<std::string>;

class GameManagerTest : public FlowFixture {};

// Level 0 stands for the tutorial: the ribbon then reads VICTORY instead of a level number, while
// the slider still counts from 0 to 1.
TEST_F(GameManagerTest, WithNothingStoredTheTutorialIsPlacedAndTheDisplayReadsLevelZero) {
    GameManager& gm = Session();
    EXPECT_EQ(gm.level, 0);
    EXPECT_EQ(gm.currentLevelString, "00000");
    EXPECT_TRUE(gm.tutorialLevel);
    EXPECT_EQ(TextOf(gm.currentLevelTextSlider), "0");
    EXPECT_EQ(TextOf(gm.nextLevelTextSlider), "1");
    EXPECT_EQ(TextOf(gm.victoryRubanText), "VICTORY");
    EXPECT_EQ(TextOf(gm.coinsText), "0");
    EXPECT_EQ(TextOf(gm.sliderPercentageKilledText), "0%");
    EXPECT_FALSE(gm.innerPartGamePanel->ActiveSelf());
    EXPECT_FALSE(gm.finishPanel->ActiveSelf());
    EXPECT_EQ(engine->ActiveScene()->Find("Tutorial(Clone)") != nullptr, true);
}

TEST_F(GameManagerTest, NumberedLevelsCycleThroughTheTemplates) {
    struct Case {
        int stored;
        const char* placed;
    };
    // Stored levels count from 1 and the five templates from 0, so the template is (stored - 1) %
    // 5: level 5 gives 4, level 6 wraps to 0, and level 13 gives 12 % 5 = 2.
    for (const Case c : {Case{1, "Level0(Clone)"}, Case{5, "Level4(Clone)"}, Case{6, "Level0(Clone)"},
                         Case{7, "Level1(Clone)"}, Case{13, "Level2(Clone)"}}) {
        StoreProgress(c.stored, 0);
        EXPECT_NE(engine->ActiveScene()->Find(c.placed), nullptr) << "stored level " << c.stored;
        EXPECT_EQ(engine->ActiveScene()->Find("Tutorial(Clone)"), nullptr);
        EXPECT_FALSE(Session().tutorialLevel);
        EXPECT_EQ(TextOf(Session().victoryRubanText), "LEVEL " + std::to_string(c.stored));
        EXPECT_EQ(TextOf(Session().nextLevelTextSlider), std::to_string(c.stored + 1));
    }
    // The engine left by the last case is still running, so level 13 with its Level2 clone is the
    // one checked here.
    Frames(1);
    EXPECT_EQ(Session().currentLevel.Get(),
              engine->ActiveScene()->Find("Level2(Clone)")->GetComponent<Level>())
        << "the placed level registers itself before the first frame's updates";
}

TEST_F(GameManagerTest, TheFirstDeflectionStartsThePlayOnceAndReportsTheStart) {
    StoreProgress(7, 0);
    // Frames with the stick at rest must not start the play, however many pass.
    Frames(3);
    EXPECT_FALSE(Session().gameStarted);
    stick->axes = {0.0f, 1.0f};
    Frames(1);
    EXPECT_TRUE(Session().gameStarted);
    EXPECT_TRUE(Session().innerPartGamePanel->ActiveSelf());
    // Letting go and pushing again in another direction would add a second report if the start
    // were not limited to once per play.
    stick->axes = {0.0f, 0.0f};
    Frames(2);
    stick->axes = {1.0f, 0.0f};
    Frames(2);
    EXPECT_EQ(ProgressionReports(), Strings{"Start Level 00007"}) << "started once, named by the level";
}

TEST_F(GameManagerTest, AStickAlreadyDeflectedStartsInTheFirstFrame) {
    // A partial push of 0.3 is enough; the stick need not first be seen at rest.
    stick->axes = {0.3f, 0.0f};
    Frames(1);
    EXPECT_TRUE(Session().gameStarted);
}

TEST_F(GameManagerTest, WinningStoresTheNextLevelAndTheCoinsAndShowsTheResult) {
    StoreProgress(3, 10);
    GameManager& gm = Session();
    gm.AddAmountEnemies(12);
    // Seven of twelve is 58.33 %, shown cut to 58%. The slider runs on the raw counts, 7 out of
    // 12, not on the percentage.
    for (int i = 0; i < 7; ++i)
        gm.KillEnemy();
    EXPECT_EQ(TextOf(gm.sliderPercentageKilledText), "58%");
    EXPECT_EQ(gm.levelSlider->maxValue, 12.0f);
    EXPECT_EQ(gm.levelSlider->value, 7.0f);
    for (int i = 0; i < 5; ++i)
        gm.OnCoinPickedUp();
    Frames(1);  // the analytics SDK is ready after the first frame
    gm.FinishGame(true);
    // The first call decides the play. Were this one to count as well, the panels would switch to
    // the loss and the five coins could be added twice.
    gm.FinishGame(false);  // ignored
    EXPECT_TRUE(gm.playerWon);
    EXPECT_EQ(TextOf(gm.percentageKillText), "7/12");
    EXPECT_EQ(TextOf(gm.newCoinsText), "+5");
    EXPECT_TRUE(gm.victoryPanel->ActiveSelf());
    EXPECT_FALSE(gm.losePanel->ActiveSelf());
    EXPECT_FALSE(gm.gamePanel->ActiveSelf());
    // The new progress is in the preferences as soon as FinishGame returns, long before the result
    // screen appears: level 3 + 1 = 4 and coins 10 + 5 = 15.
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 15);
    EXPECT_EQ(ProgressionReports(), Strings{"Complete Level 00003"});
    EXPECT_EQ(haptics->played.back(), HapticPattern::Success);

    // The result screen: shown after 1 s, the first star at once, coins counting from 1.3 s.
    Frames(59);
    EXPECT_FALSE(gm.finishPanel->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(gm.finishPanel->ActiveSelf());
    EXPECT_EQ(gm.starImages[0]->color, glm::vec4(1.0f)) << "7 of 12 is 58 %: one star";
    EXPECT_NE(gm.starImages[1]->color, glm::vec4(1.0f));
    EXPECT_EQ(TextOf(gm.coinsText), "10");
    // 60 + 18 = 78 frames make 1.3 s, when the count begins.
    Frames(18);
    EXPECT_EQ(TextOf(gm.coinsText), "11") << "the first value shown is old + 1";
    // One frame is 0.0167 s, less than the 0.02 s step, so the text holds at 11; after two frames
    // 0.033 s have passed and it moves to 12.
    Frames(1);
    EXPECT_EQ(TextOf(gm.coinsText), "11");
    Frames(1);
    EXPECT_EQ(TextOf(gm.coinsText), "12") << "one coin per 0.02 s: the next frame at or after it";
    // By now 1.83 s have passed, beyond the 1.4 s at which a second star would light, so the star
    // stays dim because of the kill share and not for want of time. The count has also stopped at
    // the total of 15.
    Frames(30);
    EXPECT_EQ(TextOf(gm.coinsText), "15");
    EXPECT_NE(gm.starImages[1]->color, glm::vec4(1.0f));

    // The stored progress survives a restart.
    StartEngine();
    EXPECT_EQ(Session().level, 4);
    EXPECT_EQ(Session().coins, 15);
}

// A loss differs from a win in four ways: the stored level stays, the result comes after 0.5 s (30
// frames) instead of 1 s, the retry button replaces the continue button, and the coin total of 4 +
// 3 = 7 appears without counting.
TEST_F(GameManagerTest, LosingKeepsTheLevelButAddsTheCoinsAndShowsTheTotalAtOnce) {
    StoreProgress(2, 4);
    GameManager& gm = Session();
    for (int i = 0; i < 3; ++i)
        gm.OnCoinPickedUp();
    // No frame has been ticked since the restart, so the analytics SDK is not yet ready, unlike in
    // the winning test, which ticks one first.
    gm.FinishGame(false);
    gm.FinishGame(true);  // ignored
    EXPECT_FALSE(gm.playerWon);
    EXPECT_TRUE(gm.losePanel->ActiveSelf());
    EXPECT_TRUE(gm.retryButton->ActiveSelf());
    EXPECT_FALSE(gm.continueButton->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 7);
    EXPECT_TRUE(ProgressionReports().empty()) << "the SDK was not ready: the failure is not reported";
    Frames(29);
    EXPECT_FALSE(gm.finishPanel->ActiveSelf());
    Frames(1);
    EXPECT_TRUE(gm.finishPanel->ActiveSelf());
    Frames(18);
    EXPECT_EQ(TextOf(gm.coinsText), "7") << "no count-up after a loss";
    for (const auto& star : gm.starImages)
        EXPECT_NE(star->color, glm::vec4(1.0f));
}

// The loss panel's hint says what to do about what ended the play: a shot has its own, a touch keeps
// the scene's, and only the loss that ends the play decides it.
TEST_F(GameManagerTest, ALossToAShotSaysWhatToDoAboutItOnTheLossPanel) {
    enum class Kind { Touch, Bullet, Missile };
    for (const auto& [kind, expected] : {std::pair{Kind::Touch, "scene text"}, std::pair{Kind::Bullet, "bullet hint"},
                                         std::pair{Kind::Missile, "missile hint"}}) {
        // A play can be lost once only, so each kind of culprit needs a new session.
        StartEngine();
        GameManager& gm = Session();
        Scene& scene = *engine->ActiveScene();
        gm.lossHintText = MakeText(scene, "Hint");
        gm.bulletLossHint = "bullet hint";
        gm.missileLossHint = "missile hint";
        // The three culprits differ only in the component they carry, so that is what must select
        // the hint. A touch carries neither shot component and leaves the scene's own text in
        // place.
        GameObject& culprit = scene.CreateObject("Culprit");
        culprit.SetActive(false);  // the shot's flight plays no part
        if (kind == Kind::Bullet)
            culprit.AddComponent<Bullet>();
        if (kind == Kind::Missile)
            culprit.AddComponent<Missile>();
        // A bullet as the second culprit would replace the hint in the touch and missile cases if
        // a later loss were allowed to change it.
        GameObject& later = scene.CreateObject("LaterShot");
        later.SetActive(false);
        later.AddComponent<Bullet>();

        gm.LoseTo(culprit.transform());
        gm.LoseTo(later.transform());  // the play is already lost
        EXPECT_FALSE(gm.playerWon);
        EXPECT_EQ(TextOf(gm.lossHintText), expected) << static_cast<int>(kind);
    }
}

// Coins collected in a play left before its end are the player's: a retry from the pause or a quit
// stores them once, as a loss would; after a finish, which stored them, leaving adds nothing.
TEST_F(GameManagerTest, APlayLeftBeforeItsEndKeepsTheCoinsItCollected) {
    StoreProgress(2, 4);
    for (int i = 0; i < 3; ++i)
        Session().OnCoinPickedUp();
    Session().GoToNextLevel();  // the pause panel's retry
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 7);
    Session().FinishGame(false);  // the next play, lost with no coin
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 7);
    Session().GoToNextLevel();  // the result screen's retry
    Frames(2);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 7) << "a finished play stored its coins already";

    Session().OnCoinPickedUp();
    Session().OnCoinPickedUp();
    engine->Quit();
    StartEngine();  // read back from disk
    EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary"), 2);
}

TEST_F(GameManagerTest, WinningTheTutorialStoresLevelOne) {
    Session().FinishGame(true);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary"), 1);
}

TEST_F(GameManagerTest, StarRuleAndKillPercentage) {
    struct Case {
        int killed, total, percent, stars;
    };
    // Percentages are cut, not rounded: 2 of 3 gives 66. The cases sit on both sides of the
    // limits: 66 earns two stars and 65 one, 33 earns one and 32 none. A level without enemies
    // reads 0 % yet earns all three stars, and must not divide by zero.
    for (const Case c : {Case{12, 12, 100, 3}, Case{2, 3, 66, 2}, Case{13, 20, 65, 1}, Case{1, 3, 33, 1},
                         Case{16, 50, 32, 0}, Case{0, 0, 0, 3}, Case{7, 12, 58, 1}}) {
        EXPECT_EQ(GameManager::KillPercentage(c.killed, c.total), c.percent) << c.killed << "/" << c.total;
        EXPECT_EQ(GameManager::StarsFor(c.killed, c.total), c.stars) << c.killed << "/" << c.total;
    }
    EXPECT_EQ(GameManager::FormatLevel(7), "00007");
    // Padding to five digits is a minimum width; a longer number keeps all its digits.
    EXPECT_EQ(GameManager::FormatLevel(123456), "123456");
}

TEST_F(GameManagerTest, AllStarsLightAtTheirTimesWhenEveryEnemyDied) {
    StoreProgress(1, 0);
    GameManager& gm = Session();
    gm.AddAmountEnemies(2);
    gm.KillEnemy();
    gm.KillEnemy();
    gm.FinishGame(true);
    // The stars light 0.4 s, or 24 frames, apart: at frames 60, 84 and 108. Checking the next star
    // as still dim each time proves they do not light together.
    Frames(60);
    EXPECT_EQ(gm.starImages[0]->color, glm::vec4(1.0f));
    EXPECT_NE(gm.starImages[1]->color, glm::vec4(1.0f));
    Frames(24);  // 1.4 s
    EXPECT_EQ(gm.starImages[1]->color, glm::vec4(1.0f));
    EXPECT_NE(gm.starImages[2]->color, glm::vec4(1.0f));
    Frames(24);  // 1.8 s
    EXPECT_EQ(gm.starImages[2]->color, glm::vec4(1.0f));
}

TEST_F(GameManagerTest, GoToNextLevelReloadsTheSceneForTheStoredLevelAndIgnoresLateKills) {
    StoreProgress(1, 0);
    Session().AddAmountEnemies(3);
    Session().FinishGame(true);
    Session().GoToNextLevel();
    // The reload waits for the next frame, so the old session is still reachable here, and a kill
    // arriving in this gap must not be counted.
    Session().KillEnemy();
    EXPECT_EQ(Session().amountEnemiesKilled, 0);
    Frames(1);
    EXPECT_EQ(Session().level, 2);
    // The win moved level 1 to 2, and level 2 uses template (2 - 1) % 5 = 1.
    EXPECT_NE(engine->ActiveScene()->Find("Level1(Clone)"), nullptr);
    EXPECT_EQ(Session().amountEnemies, 0);
}

TEST_F(GameManagerTest, GoToNextLevelStopsTheWideDetectorAndThePointerBeforeTheReload) {
    auto* detector = engine->CreateObject("FirstDetector").AddComponent<FirstDetector>();
    auto* pointer = engine->CreateObject("FinishLineDirecter").AddComponent<FinishLineDirecter>();
    Session().FinishGame(true);
    Frames(1);
    // Both must be running after the win and a frame; otherwise the checks after GoToNextLevel
    // would pass without it having stopped anything.
    ASSERT_TRUE(detector->IsWorking());
    ASSERT_TRUE(pointer->isWorking);
    Session().GoToNextLevel();
    EXPECT_FALSE(detector->IsWorking()) << "no choice is made between the button and the reload";
    EXPECT_FALSE(pointer->isWorking);
    Frames(1);
    EXPECT_EQ(FirstDetector::Instance.Get(), nullptr) << "the reload ended the old scene's detector";
}

TEST_F(GameManagerTest, AutoStartStartsBeforeTheFirstFrame) {
    // SetUp has already loaded a scene with the flag off, so the engine must be restarted for it
    // to take effect.
    autoStart = true;
    StartEngine();
    Frames(1);
    EXPECT_EQ(ProgressionReports(), Strings{"Start Level 00000"});
    EXPECT_FALSE(Session().gameStarted) << "only the joystick path marks the start";
}

}  // namespace
