#include "engine/haptics/ControllerRumble.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace {
// The open game controllers of SDL; opened as they are found, closed with the device.
class SdlRumbleOutput final : public RumbleOutput {
public:
    ~SdlRumbleOutput() override {
        for (SDL_GameController* c : open)
            SDL_GameControllerClose(c);
    }
    int ControllerCount() override {
        Refresh();
        return static_cast<int>(open.size());
    }
    void Rumble(int controller, uint16_t low, uint16_t high, uint32_t milliseconds) override {
        if (controller >= 0 && controller < static_cast<int>(open.size())) {
            SDL_GameControllerRumble(open[static_cast<size_t>(controller)], low, high, milliseconds);
        }
    }

private:
    // Keeps controllers open while attached (closing one would cut its rumble short).
    void Refresh() {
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
    std::vector<SDL_GameController*> open;
};
}  // namespace

ControllerRumble::ControllerRumble(std::unique_ptr<RumbleOutput> o) : output(std::move(o)) {
    if (!output)
        output = std::make_unique<SdlRumbleOutput>();
}

ControllerRumble::~ControllerRumble() = default;

RumbleSettings ControllerRumble::SettingsFor(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::LightImpact:
            return {0x2000, 0x6000, 40};
        case HapticPattern::Success:
            return {0x7000, 0xB000, 150};
    }
    return {0, 0, 0};
}

void ControllerRumble::Play(HapticPattern pattern) {
    const RumbleSettings s = SettingsFor(pattern);
    const int count = output->ControllerCount();
    for (int i = 0; i < count; ++i)
        output->Rumble(i, s.low, s.high, s.milliseconds);
}
