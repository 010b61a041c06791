/*
 * Clamps and stores what the window feeds in, and computes the axes anew on each read.
 */
#include "engine/input/GamepadInput.h"

#include <algorithm>

void GamepadInput::SetRawStick(float x, float yDown) {
    raw = {std::clamp(x, -1.0f, 1.0f), std::clamp(yDown, -1.0f, 1.0f)};
}

void GamepadInput::SetConnected(bool value) {
    connected = value;
    if (!connected)
        raw = glm::vec2(0.0f);
}

glm::vec2 GamepadInput::Axes() const {
    const glm::vec2 v(raw.x, -raw.y);
    const float length = glm::length(v);
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    if (!connected || length <= dz)
        return glm::vec2(0.0f);
    // With a dead zone of 0.2, a deflection of 0.6 reads 0.5; a corner push, about 1.41 long, is
    // capped at 1.
    const float scaled = std::min((length - dz) / (1.0f - dz), 1.0f);
    return v / length * scaled;
}
