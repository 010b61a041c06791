/*
 * Switches the pause button and the two panels, and holds game time while a pause or the quit
 * question is up. Whether a play is running comes from the two game events, heard from Awake until
 * OnDestroy. StopTime and RestartTime are a pair guarded by timeStopped, so a pause and a quit
 * question can overlap on one saved time scale. Pause, Resume, AskToQuit and StayInGame end with
 * UpdateJoystick, which works out the block afresh from the present state.
 */
#include "flow/PauseMenu.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiSystem.h"
#include "flow/GameManager.h"
#include "flow/GameSettings.h"
#include "flow/MenuOverlay.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameFinishedEvent.h"
#include "gamecore/GameStartedEvent.h"

Ref<PauseMenu> PauseMenu::Instance;

namespace {
void Show(const Ref<GameObject>& object, bool visible) {
    if (object)
        object->SetActive(visible);
}
bool Showing(const Ref<GameObject>& object) {
    return object && object->ActiveSelf();
}
}  // namespace

void PauseMenu::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("pauseButton", pauseButton);
    v.Field("pausePanel", pausePanel);
    v.Field("quitPanel", quitPanel);
}

void PauseMenu::Awake() {
    Instance = this;
    Show(pauseButton, false);
    Show(pausePanel, false);
    Show(quitPanel, false);
    UpdateJoystick();
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(this, &PauseMenu::OnGameStarted));
        bus->AddListener(EventManager::EventDelegate<GameFinishedEvent>(this, &PauseMenu::OnGameFinished));
        // Kept so that OnDestroy unsubscribes from the same bus, whatever EventManager::Instance()
        // returns by then.
        listenedBus = bus;
    }
}

void PauseMenu::OnDestroy() {
    RestartTime();  // a scene left while paused must not leave the next one frozen
    if (EventManager* bus = listenedBus.Get()) {
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &PauseMenu::OnGameStarted));
        bus->RemoveListener(EventManager::EventDelegate<GameFinishedEvent>(this, &PauseMenu::OnGameFinished));
    }
    // Another PauseMenu may have put itself here in its own Awake; its entry must stay.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void PauseMenu::OnGameStarted(const GameStartedEvent&) {
    isPlaying = true;
    Show(pauseButton, true);
}

void PauseMenu::OnGameFinished(const GameFinishedEvent&) {
    isPlaying = false;
    // Nothing sets this back, so the joystick stays blocked for the rest of this component's life.
    isFinished = true;
    Show(pauseButton, false);
    UpdateJoystick();
}

void PauseMenu::UpdateJoystick() {
    const UiSystem* ui = UiSystem::Current();
    FloatingJoystick* stick = ui ? ui->Joystick() : nullptr;
    if (!stick)
        return;
    const GameSettings* settings = GameSettings::Instance.Get();
    // One reason is enough. Closing the quit question during a pause, for example, leaves the
    // stick blocked because isPaused still holds.
    stick->SetBlocked(isPaused || isFinished || Showing(quitPanel) || (settings && settings->IsOpen()) ||
                     MenuOverlay::Open());
}

// The time of this component's own engine: right even while another engine is current or this
// one is tearing its scene down.
void PauseMenu::StopTime() {
    Engine* engine = GetEngine();
    // A second stop must not save the scale again: a pause at scale 1 saves 1, and a quit question
    // on top would then save 0, leaving RestartTime to restore a frozen game.
    if (timeStopped || !engine)
        return;
    timeStopped = true;
    scaleBefore = engine->GetTime().timeScale;
    engine->GetTime().timeScale = 0.0f;
    if (Audio* audio = engine->GetSystem<Audio>())
        audio->PauseHeld(true);  // the charge hum waits with the charge
}

void PauseMenu::RestartTime() {
    Engine* engine = GetEngine();
    // Makes a call without a stop before it harmless, as from OnDestroy or Quit during play: the
    // current scale is not overwritten by an old scaleBefore.
    if (!timeStopped || !engine)
        return;
    timeStopped = false;
    engine->GetTime().timeScale = scaleBefore;
    if (Audio* audio = engine->GetSystem<Audio>())
        audio->PauseHeld(false);
}

void PauseMenu::Pause() {
    if (isPaused || !isPlaying)
        return;
    isPaused = true;
    StopTime();
    Show(pauseButton, false);
    Show(pausePanel, true);
    UpdateJoystick();
}

void PauseMenu::Resume() {
    // Settings and the quit question close along with the pause, so no panel is left open over the
    // running play.
    if (GameSettings* settings = GameSettings::Instance.Get())
        settings->CloseSettings();
    Show(pausePanel, false);
    Show(quitPanel, false);
    isPaused = false;
    RestartTime();
    Show(pauseButton, isPlaying);
    UpdateJoystick();
}

void PauseMenu::Retry() {
    // Puts the time scale back and closes the panels before the scene is reloaded.
    Resume();
    if (GameManager* manager = GameManager::Instance.Get())
        manager->GoToNextLevel();  // reloads the game scene on the stored level: this one, unless won
}

void PauseMenu::AskToQuit() {
    // isPaused is left alone here, which is how StayInGame can tell a question asked over a pause
    // from one asked during play or on the menu.
    StopTime();
    Show(quitPanel, true);
    UpdateJoystick();
}

void PauseMenu::Quit() {
    RestartTime();
    Engine::Instance().Quit();
}

void PauseMenu::StayInGame() {
    Show(quitPanel, false);
    // Over a pause, time stays stopped and the pause panel is still there to resume from.
    if (!isPaused)
        RestartTime();
    UpdateJoystick();
}

bool PauseMenu::HandleBack() {
    GameSettings* settings = GameSettings::Instance.Get();
    // One press undoes one layer, tested in this order. With the settings open over a pause, the
    // first press closes the settings, the second resumes and the third pauses again.
    if (Showing(quitPanel))
        StayInGame();
    else if (settings && settings->IsOpen())
        settings->CloseSettings();
    else if (MenuOverlay* overlay = MenuOverlay::Open())
        overlay->CloseOverlay();  // back to the menu
    else if (isPaused)
        Resume();
    else if (isPlaying)
        Pause();
    else
        AskToQuit();
    return true;
}

bool PauseMenu::HandleQuitRequest() {
    if (Showing(quitPanel))
        return false;
    AskToQuit();
    return true;
}
