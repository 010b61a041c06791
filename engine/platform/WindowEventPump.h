#pragma once
// Reads the window's events once per loop iteration (before the frame's Tick) and hands them on:
//   - touch and left-mouse presses, drags and releases → PointerEvents on the Input system, in
//     drawable pixels from the top left (the pixels of Window::DrawableSize); the mouse is
//     pointer -1, fingers keep SDL's finger ids; mouse moves count only while the button is held;
//   - W A S D and the arrows → the KeyboardInput source;
//   - a game controller's left stick → the GamepadInput source (controllers are opened as they are
//     plugged in);
//   - keys bound with BindKeyToButton → a press of that UI button (Input::QueueButtonPress);
//   - what the loop itself must act on (quit, Escape, focus, resize, F11 / Alt+Enter fullscreen),
//     returned as WindowEvents. Fullscreen is toggled here.
// The window's size is read again on each of its events and, while a fullscreen request awaits the
// window manager's answer, on every Pump (Window::RefreshSize), so that pointer positions and every
// reader of Window::DrawableSize follow the real size, granted, refused or restored.
// Losing focus releases every key and every pointer still down, since their release will not come.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/GamepadInput.h"
#include "engine/input/Input.h"
#include "engine/input/KeyboardInput.h"

class Window;

struct WindowEvents {
    bool quit = false;       // the window was closed
    bool terminate = false;  // SIGINT or SIGTERM: end now, without asking
    bool back = false;  // Escape (the phone's back)
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;  // the drawable's size changed during this Pump
    bool fullscreenToggled = false;
};

class WindowEventPump {
public:
    // input may be null (events are then only read for the window itself).
    WindowEventPump(Window& window, Input* input, std::shared_ptr<KeyboardInput> keyboard,
                    std::shared_ptr<GamepadInput> gamepad);
    ~WindowEventPump();
    WindowEventPump(const WindowEventPump&) = delete;
    WindowEventPump& operator=(const WindowEventPump&) = delete;

    // From now on the key of that SDL name ("F3") presses the UI button of that object name; an
    // unknown key name is logged and ignored.
    void BindKeyToButton(const std::string& keyName, std::string buttonName);
    // Drains every event waiting now.
    WindowEvents Pump();
    bool HasFocus() const { return focused; }

private:
    void Handle(const void* sdlEvent, WindowEvents& out);
    void QueuePointer(PointerEvent::Kind kind, int64_t id, glm::vec2 position);
    void ReleaseEverything();

    Window& window;
    Input* input;
    std::shared_ptr<KeyboardInput> keyboard;
    std::shared_ptr<GamepadInput> gamepad;
    std::vector<std::pair<int, std::string>> keyButtons;  // SDL_Scancode → button object name
    std::vector<void*> controllers;                   // SDL_GameController*
    std::vector<std::pair<int64_t, glm::vec2>> down;  // pointers pressed and not yet released
    bool controllerSubsystem = false;
    bool focused = true;
};
