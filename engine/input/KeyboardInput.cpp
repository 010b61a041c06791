/*
 * Keeps one held flag per key and works out the axes from those flags on each call, so the last
 * SetKey for a key decides.
 */
#include "engine/input/KeyboardInput.h"

#include <cmath>

void KeyboardInput::SetKey(KeyboardKey key, bool down) {
    // Count is the array's size, not a key: used as an index it would land one past the end.
    if (key != KeyboardKey::Count)
        held[static_cast<size_t>(key)] = down;
}

bool KeyboardInput::IsDown(KeyboardKey key) const {
    return key != KeyboardKey::Count && held[static_cast<size_t>(key)];
}

glm::vec2 KeyboardInput::Axes() const {
    auto any = [&](KeyboardKey a, KeyboardKey b) { return IsDown(a) || IsDown(b); };
    glm::vec2 axes(0.0f);
    axes.x = (any(KeyboardKey::D, KeyboardKey::Right) ? 1.0f : 0.0f) -
             (any(KeyboardKey::A, KeyboardKey::Left) ? 1.0f : 0.0f);
    axes.y = (any(KeyboardKey::W, KeyboardKey::Up) ? 1.0f : 0.0f) -
             (any(KeyboardKey::S, KeyboardKey::Down) ? 1.0f : 0.0f);
    // W and D give (1, 1), which becomes about (0.707, 0.707).
    if (axes.x != 0.0f && axes.y != 0.0f)
        axes *= 1.0f / std::sqrt(2.0f);
    return axes;
}
