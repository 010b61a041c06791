/*
 * Each Pump empties SDL's event queue through Handle, which turns raw events into key states,
 * pointer events, button presses and stick values, and sets flags in a WindowEvents for the
 * caller. Pointers pass through QueuePointer, whose list of pressed pointers drops moves and
 * releases without a press and lets ReleaseEverything lift them when focus goes. Positions are
 * scaled by the size the Window last read, so a window event refreshes that size before later
 * events in the queue are handled. The focus state outlives a Pump and is what HasFocus answers.
 */
#include "engine/platform/WindowEventPump.h"

#include <algorithm>
#include <optional>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/TerminationSignal.h"
#include "engine/platform/Window.h"

namespace {
// Maps by scancode, the key's physical place, so the four letters stay in the same cluster on
// other keyboard layouts. A key outside the list gives nullopt and leaves the keyboard source
// alone.
std::optional<KeyboardKey> KeyOf(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W:
            return KeyboardKey::W;
        case SDL_SCANCODE_A:
            return KeyboardKey::A;
        case SDL_SCANCODE_S:
            return KeyboardKey::S;
        case SDL_SCANCODE_D:
            return KeyboardKey::D;
        case SDL_SCANCODE_UP:
            return KeyboardKey::Up;
        case SDL_SCANCODE_LEFT:
            return KeyboardKey::Left;
        case SDL_SCANCODE_DOWN:
            return KeyboardKey::Down;
        case SDL_SCANCODE_RIGHT:
            return KeyboardKey::Right;
        default:
            return std::nullopt;
    }
}
// SDL axes run from -32768 to 32767. Dividing by 32767 takes 32767 to exactly 1 but -32768 to
// about -1.00003, so the low end is clamped to -1.
float StickValue(Sint16 v) {
    return std::max(-1.0f, static_cast<float>(v) / 32767.0f);
}
}  // namespace

WindowEventPump::WindowEventPump(Window& w, Input* in, std::shared_ptr<KeyboardInput> k,
                                 std::shared_ptr<GamepadInput> g)
    : window(w), input(in), keyboard(std::move(k)), gamepad(std::move(g)) {
    // Controllers are optional: without the subsystem the stick and rumble simply stay silent.
    controllerSubsystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Controllers are closed while their subsystem is still up. The subsystem is quit only if the
// constructor managed to start it, because SDL counts starts and quits in pairs.
WindowEventPump::~WindowEventPump() {
    for (void* c : controllers)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (controllerSubsystem)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowEventPump::BindKeyToButton(const std::string& keyName, std::string buttonName) {
    const SDL_Scancode code = SDL_GetScancodeFromName(keyName.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) {
        Log::Warning("window: no key named '" + keyName + "' to press '" + buttonName + "'");
        return;
    }
    // Appended without a check for duplicates, so a key bound to two buttons presses both, in the
    // order they were bound.
    keyButtons.emplace_back(static_cast<int>(code), std::move(buttonName));
}

WindowEvents WindowEventPump::Pump() {
    WindowEvents out;
    // The sizes at the two ends of the Pump are compared, so a change undone within the same Pump
    // is not reported as a resize.
    const glm::ivec2 sizeBefore = window.DrawableSize();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(&e, out);
    if (window.SizeSettling())
        window.RefreshSize();  // a window manager's answer may come without an event of SDL's
    out.resized = window.DrawableSize() != sizeBefore;
    out.terminate = TerminationRequested();
    return out;
}

void WindowEventPump::QueuePointer(PointerEvent::Kind kind, int64_t id, glm::vec2 position) {
    const auto it = std::find_if(down.begin(), down.end(), [&](const auto& d) { return d.first == id; });
    if (kind == PointerEvent::Kind::Down) {
        if (it == down.end()) {
            down.emplace_back(id, position);
        } else {
            // A second press of a pointer already down only updates its entry, keeping one entry
            // per id; the press itself is still queued below.
            it->second = position;
        }
    } else if (it == down.end()) {
        return;  // a move or release of a pointer we never saw pressed
    } else if (kind == PointerEvent::Kind::Up) {
        down.erase(it);
    } else {
        it->second = position;
    }
    // With a null input the list of pressed pointers is kept all the same; only the queueing is
    // left out.
    if (input)
        input->QueuePointerEvent({kind, id, position});
}

void WindowEventPump::ReleaseEverything() {
    if (keyboard)
        keyboard->ReleaseAll();
    // Each Up erases its own entry, which is what ends the loop. The id and last known position
    // are passed by value, so they outlive the erased entry.
    while (!down.empty())
        QueuePointer(PointerEvent::Kind::Up, down.back().first, down.back().second);
}

void WindowEventPump::Handle(const void* raw, WindowEvents& out) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    const glm::vec2 drawable(window.DrawableSize());
    // At least 1 each way, so that a window without a size does not cause a division by zero. A
    // drawable of 1600 x 1200 over a window of 800 x 600 gives 2 pixels per point, and a click at
    // (100, 50) becomes (200, 100).
    const glm::vec2 windowSize(glm::max(window.WindowSize(), glm::ivec2(1)));
    const glm::vec2 pixelsPerPoint = drawable / windowSize;
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            focused = false;
            out.focusLost = true;
            ReleaseEverything();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            focused = true;
            out.focusGained = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != window.Id())
                break;
            window.RefreshSize();  // every event of the window's may follow a change of its size
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    focused = false;
                    out.focusLost = true;
                    ReleaseEverything();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    // Coming back can bring both a restore and a focus event; only the first after
                    // a loss reports the gain.
                    if (!focused)
                        out.focusGained = true;
                    focused = true;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool pressed = e.type == SDL_KEYDOWN;
            const SDL_Scancode code = e.key.keysym.scancode;
            if (const auto key = KeyOf(code); key && keyboard)
                keyboard->SetKey(*key, pressed);
            // Key repeats still reach SetKey above, but bound buttons, Escape and the fullscreen
            // toggle act once per physical press, so holding F11 does not flip the window back and
            // forth.
            if (pressed && !e.key.repeat) {
                for (const auto& [boundCode, button] : keyButtons) {
                    if (boundCode == static_cast<int>(code) && input)
                        input->QueueButtonPress(button);
                }
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (code == SDL_SCANCODE_ESCAPE)
                    out.back = true;
                if (code == SDL_SCANCODE_F11 ||
                    (alt && (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER))) {
                    window.SetFullscreen(!window.IsFullscreen());
                    out.fullscreenToggled = true;
                }
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as synthetic mouse events; the finger events carry them already.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            QueuePointer(
                e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, -1,
                glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * pixelsPerPoint);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            QueuePointer(
                PointerEvent::Kind::Move, -1,
                glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * pixelsPerPoint);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                                            : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                                     : PointerEvent::Kind::Move;
            // Finger positions are fractions of the window.
            QueuePointer(kind, static_cast<int64_t>(e.tfinger.fingerId),
                         glm::vec2(e.tfinger.x, e.tfinger.y) * drawable);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, while the removal and axis events carry an instance
            // id, hence the id lookups there. A failed open gives null and the device is left out.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                controllers.push_back(c);
                if (gamepad)
                    gamepad->SetConnected(true);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // The handle is closed inside the predicate, which runs once per element, so closing
            // and dropping the entry stay together.
            std::erase_if(controllers, [&](void* c) {
                auto* gc = static_cast<SDL_GameController*>(c);
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) != e.cdevice.which)
                    return false;
                SDL_GameControllerClose(gc);
                return true;
            });
            // The source stays connected until the last open controller is gone.
            if (gamepad && controllers.empty())
                gamepad->SetConnected(false);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (!gamepad)
                break;
            for (void* c : controllers) {
                auto* gc = static_cast<SDL_GameController*>(c);
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)) != e.caxis.which)
                    continue;
                // The stick that moved last speaks for all controllers.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    // The event names one axis but the source takes a pair, so both are read from
                    // the controller's current state.
                    gamepad->SetRawStick(
                        StickValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTX)),
                        StickValue(SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_LEFTY)));
                }
            }
            break;
        default:
            break;
    }
}
