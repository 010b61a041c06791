/*
 * Keeps a list of open SDL game controllers and sends rumble by position in it. ControllerCount
 * brings the list up to date and Rumble uses it as it stands, so a newly attached controller is
 * reached only after a count.
 */
#include "engine/platform/SdlRumbleOutput.h"

#include <algorithm>

#include <SDL.h>

SdlRumbleOutput::~SdlRumbleOutput() {
    for (SDL_GameController* c : open)
        SDL_GameControllerClose(c);
}

int SdlRumbleOutput::ControllerCount() {
    Refresh();
    return static_cast<int>(open.size());
}

void SdlRumbleOutput::Rumble(int controller, uint16_t low, uint16_t high, uint32_t milliseconds) {
    if (controller >= 0 && controller < static_cast<int>(open.size()))
        SDL_GameControllerRumble(open[static_cast<size_t>(controller)], low, high, milliseconds);
}

void SdlRumbleOutput::Refresh() {
    // Erasing moves later controllers down: when the first of three goes, index 1 becomes 0.
    std::erase_if(open, [](SDL_GameController* c) {
        if (SDL_GameControllerGetAttached(c))
            return false;
        SDL_GameControllerClose(c);
        return true;
    });
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        // Open controllers are matched by instance id, because the device index i can shift as
        // devices come and go.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool known = std::any_of(open.begin(), open.end(), [&](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        if (known)
            continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i))
            open.push_back(c);
    }
}
