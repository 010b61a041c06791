// Back (Escape) and the window's close on the pause menu, through a play's states: the menu, a
// play, a pause, the settings over it, the quit question.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiSystem.h"
#include "flow/FlowTypes.h"
#include "flow/GameSettings.h"
#include "flow/MenuOverlay.h"
#include "flow/PauseMenu.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameStartedEvent.h"

namespace {

// A panel over the menu, as the shop is one.
class TestOverlay final : public MenuOverlay {
public:
    // Opened and Closed are the base class's bookkeeping behind MenuOverlay::Open(), so a test
    // calls Show to make this the open overlay.
    void Show() { Opened(); }
    void CloseOverlay() override {
        // Counted so that a test can tell one close from a repeated one, which State() alone would
        // not show.
        ++closes;
        Closed();
    }
    int closes = 0;
};

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFlowTypes();
        engine.AddSystem(std::make_unique<Input>());
        engine.AddSystem(std::make_unique<Audio>()).AddOutput(heard);
        engine.AddSystem(std::make_unique<UiSystem>()).AddJoystick(joystick);
        // The builder writes the fixture's raw pointers when it runs, so they refer to objects of
        // the scene it built last.
        engine.AddSceneToBuild(0, "Game", [this](Scene& s) {
            bus = s.CreateObject("Bus").AddComponent<EventManager>();
            GameObject& settingsObject = s.CreateObject("GameSettings");
            settingsPanel = &s.CreateObject("SettingsPanel");
            settings = settingsObject.AddComponent<GameSettings>();
            settings->settingsPanel = settingsPanel;
            pauseButton = &s.CreateObject("PauseButton");
            pausePanel = &s.CreateObject("PausePanel");
            quitPanel = &s.CreateObject("QuitPanel");
            menu = s.CreateObject("PauseMenu").AddComponent<PauseMenu>();
            menu->pauseButton = pauseButton;
            menu->pausePanel = pausePanel;
            menu->quitPanel = quitPanel;
        });
        engine.LoadSceneImmediately(0);
        // Components start in a tick, not on the load alone. The builder hides none of the panels,
        // yet the first test expects none showing, so they must be hidden by the end of this
        // frame.
        engine.Tick(kFrame);
    }
    // The event is only queued here; the tick dispatches it, so State() can be read straight after
    // the call.
    void Deliver(std::shared_ptr<GameEvent> e) {
        bus->QueueEvent(std::move(e));
        engine.Tick(kFrame);
    }
    // What shows and how fast the game runs, as one string for readable failures.
    std::string State() {
        // Compared whole, so a word that is absent is checked too: a plain "running" also means no
        // panel, no overlay and a free joystick. The order of the words is part of the expected
        // strings.
        std::string s;
        s += pauseButton->ActiveSelf() ? "button " : "";
        s += pausePanel->ActiveSelf() ? "paused " : "";
        s += settingsPanel->ActiveSelf() ? "settings " : "";
        s += quitPanel->ActiveSelf() ? "quit? " : "";
        s += MenuOverlay::Open() ? "overlay " : "";
        // Anything but exactly zero reads as running, so tests that need normal speed compare
        // timeScale with 1 themselves.
        s += engine.GetTime().timeScale == 0.0f ? "frozen" : "running";
        s += joystick->IsBlocked() ? " no-stick" : "";
        return s;
    }
    static constexpr float kFrame = 1.0f / 60.0f;
    Engine engine;
    std::shared_ptr<FloatingJoystick> joystick = std::make_shared<FloatingJoystick>();
    std::shared_ptr<RecordingAudio> heard = std::make_shared<RecordingAudio>();
    // The pointers from here on are not owned: they belong to the loaded scene and must not be
    // used once it is replaced.
    EventManager* bus = nullptr;
    GameSettings* settings = nullptr;
    PauseMenu* menu = nullptr;
    GameObject* settingsPanel = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* quitPanel = nullptr;
};

}  // namespace

TEST_F(PauseMenuTest, BackWalksThePanelsAndNeverQuitsAtOnce) {
    EXPECT_EQ(State(), "running");
    EXPECT_TRUE(menu->HandleBack());
    EXPECT_EQ(State(), "quit? frozen no-stick") << "on the menu Back asks whether to quit";
    // With the question up, Back means staying: it closes the question and lets time run again.
    menu->HandleBack();
    EXPECT_EQ(State(), "running");

    Deliver(std::make_shared<GameStartedEvent>(nullptr));
    EXPECT_EQ(State(), "button running");
    // The same call now pauses instead of asking to quit, because a play has started.
    menu->HandleBack();
    EXPECT_EQ(State(), "paused frozen no-stick");
    settings->OpenSettings();
    EXPECT_EQ(State(), "paused settings frozen no-stick");
    menu->HandleBack();
    EXPECT_EQ(State(), "paused frozen no-stick") << "Back closes the settings first";
    menu->HandleBack();
    EXPECT_EQ(State(), "button running");

    // Time runs on after the finish while the joystick stays blocked, so the block does not follow
    // from the time scale alone.
    Deliver(std::make_shared<GameFinishedEvent>(true));
    EXPECT_EQ(State(), "running no-stick") << "no pause, and no joystick over the result screen";
    // Outside a play Pause must change nothing, even when called directly rather than through the
    // button.
    menu->Pause();
    EXPECT_EQ(State(), "running no-stick");
    EXPECT_FALSE(engine.HasQuit());
}

TEST_F(PauseMenuTest, ClosingTheWindowAsksOnceAndClosingAgainQuits) {
    Deliver(std::make_shared<GameStartedEvent>(nullptr));
    menu->Pause();
    // True means the menu held the close back and put up its question; false lets the window
    // close.
    EXPECT_TRUE(menu->HandleQuitRequest());
    EXPECT_EQ(State(), "paused quit? frozen no-stick");
    menu->StayInGame();
    EXPECT_EQ(State(), "paused frozen no-stick") << "staying keeps the pause it came from";
    // Staying cleared the first question, so this request asks afresh, and only the next one, with
    // the question still up, is let through.
    EXPECT_TRUE(menu->HandleQuitRequest());
    EXPECT_FALSE(menu->HandleQuitRequest()) << "asked already: the window may close";
    menu->Quit();
    EXPECT_TRUE(engine.HasQuit());
    EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
}

TEST_F(PauseMenuTest, LeavingTheSceneWhilePausedLeavesTheNextOneRunning) {
    Deliver(std::make_shared<GameStartedEvent>(nullptr));
    menu->Pause();
    // Checked first because the speed of 1 expected after the load would prove nothing if the
    // pause had not frozen time.
    ASSERT_EQ(engine.GetTime().timeScale, 0.0f);
    engine.LoadSceneImmediately(0);
    EXPECT_EQ(engine.GetTime().timeScale, 1.0f);
    // Quitting with the question up (the window closed twice) ends cleanly too.
    menu = PauseMenu::Instance.Get();
    // The old pointer belonged to the scene just replaced, so the menu is fetched anew and must
    // exist before it is used.
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->HandleQuitRequest());
    // Quits the engine directly, without menu->Quit(), so the question is still up when it ends.
    engine.Quit();
    EXPECT_TRUE(engine.HasQuit());
}

TEST_F(PauseMenuTest, BackClosesAMenuOverlayInsteadOfAskingToQuitAndTheStickWaitsForIt) {
    TestOverlay* overlay = engine.ActiveScene()->CreateObject("Shop").AddComponent<TestOverlay>();
    overlay->Show();
    // An overlay blocks the joystick but, unlike a pause, leaves time running.
    EXPECT_EQ(State(), "overlay running no-stick");
    menu->HandleBack();
    EXPECT_EQ(State(), "running") << "Back goes to the menu, not to the quit question";
    EXPECT_EQ(overlay->closes, 1);

    // Closing the window over it asks first; Back then takes the question away and leaves the overlay.
    overlay->Show();
    EXPECT_TRUE(menu->HandleQuitRequest());
    EXPECT_EQ(State(), "quit? overlay frozen no-stick");
    // The question lies on top, so this Back removes only that and the next one closes the
    // overlay, bringing closes to 2.
    menu->HandleBack();
    EXPECT_EQ(State(), "overlay running no-stick");
    menu->HandleBack();
    EXPECT_EQ(State(), "running");
    EXPECT_EQ(overlay->closes, 2);

    // An overlay destroyed while open no longer counts.
    overlay->Show();
    engine.LoadSceneImmediately(0);
    EXPECT_EQ(MenuOverlay::Open(), nullptr);
}

// The charge hum waits through a pause (and the quit question) and goes on after it; with nothing
// held a pause asks nothing of the sound.
TEST_F(PauseMenuTest, TheHeldHumWaitsThroughAPause) {
    Deliver(std::make_shared<GameStartedEvent>(nullptr));
    menu->Pause();
    menu->Resume();
    EXPECT_TRUE(heard->heldPauses.empty());
    // From here a sound is held, so the pause and the quit question each record a true and then a
    // false: four entries in all.
    Audio::Hold("SaberCharge");
    menu->Pause();
    menu->Resume();
    menu->AskToQuit();
    menu->StayInGame();
    EXPECT_EQ(heard->heldPauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(heard->held, (std::vector<std::string>{"SaberCharge"})) << "not started again";
}
