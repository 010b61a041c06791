#pragma once
// A game controller's left stick as an axis source. The window feeds raw stick positions
// (SetRawStick, each −1 … 1 with +y pointing down as controllers report it); Axes() gives
// ("Horizontal", "Vertical") with +Vertical pushing the stick away from the player.
//
// The dead zone is radial: deflections shorter than deadZone read as 0 (worn sticks rest a little
// off centre), and the rest is rescaled so that the output still starts at 0 and reaches 1.
#include "engine/input/InputSource.h"

class GamepadInput final : public InputSource {
public:
    float deadZone = 0.2f;  // fraction of full deflection

    void SetRawStick(float x, float yDown);
    void SetConnected(bool connected);  // a disconnected controller reads 0
    bool IsConnected() const { return connected; }
    glm::vec2 Axes() const override;

private:
    glm::vec2 raw{0.0f};
    bool connected = false;
};
