#pragma once
// Pause and quit. During play a pause button shows; pausing stops game time (time scale 0: no
// movement, no physics, no timed routine goes on) until Resume puts the old scale back, so that a
// play paused and resumed goes on exactly as it would have. The pause panel offers resume, retry
// (the level again) and the settings. Escape in the window is Back (HandleBack); closing the window
// asks first (HandleQuitRequest) with a panel whose buttons quit or stay. The window losing its focus
// during play pauses it too (app/WindowRunner.cpp).
// Button actions: Pause, Resume, Retry, AskToQuit, Quit, StayInGame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EventManager;
class GameFinishedEvent;
class GameObject;
class GameStartedEvent;

class PauseMenu final : public Component {
public:
    static Ref<PauseMenu> Instance;

    Ref<GameObject> pauseButton;
    Ref<GameObject> pausePanel;
    Ref<GameObject> quitPanel;

    void Pause();
    void Resume();
    void Retry();
    void AskToQuit();
    void Quit();
    void StayInGame();
    bool IsPaused() const { return isPaused; }
    // The on-screen joystick is blocked while any panel covers the play (pause, quit question,
    // settings, a menu overlay such as the shop, the result screen), so it never shows over a panel
    // nor steers behind one.
    void UpdateJoystick();

    // Escape: closes the quit question, the settings or a menu overlay, else pauses or resumes the play, else (on
    // the menu) asks whether to quit. Returns true: Escape never quits at once.
    bool HandleBack();
    // The window is being closed: true when the question was put (the window stays open); false
    // when it was already showing, so that closing twice quits.
    bool HandleQuitRequest();

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void StopTime();
    void RestartTime();
    void OnGameStarted(const GameStartedEvent& e);
    void OnGameFinished(const GameFinishedEvent& e);

    Ref<EventManager> listenedBus;
    bool isPlaying = false;
    bool isFinished = false;
    bool isPaused = false;
    bool timeStopped = false;
    float scaleBefore = 1.0f;
};
