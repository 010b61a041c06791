#pragma once
// Rumble through SDL's game controllers: opened as they are found, closed when they go or with the
// output. Needs SDL's game-controller subsystem (the window's event pump starts it); without it,
// there are no controllers and nothing rumbles.
#include <vector>

#include "engine/haptics/ControllerRumble.h"

struct _SDL_GameController;

class SdlRumbleOutput final : public RumbleOutput {
public:
    ~SdlRumbleOutput() override;
    int ControllerCount() override;
    void Rumble(int controller, uint16_t low, uint16_t high, uint32_t milliseconds) override;

private:
    // Keeps controllers open while attached (closing one would cut its rumble short).
    void Refresh();
    std::vector<_SDL_GameController*> open;
};
