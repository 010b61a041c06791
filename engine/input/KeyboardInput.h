#pragma once
// The keyboard as an axis source: W A S D and the arrow keys. The window feeds key changes with
// SetKey; the source turns the held keys into ("Horizontal", "Vertical"). Opposite keys cancel, and a
// diagonal is scaled to length 1 so that it is no faster than a straight move (as with a stick).
#include <array>

#include "engine/input/InputSource.h"

enum class KeyboardKey { W, A, S, D, Up, Left, Down, Right, Count };

class KeyboardInput final : public InputSource {
public:
    void SetKey(KeyboardKey key, bool down);
    bool IsDown(KeyboardKey key) const;
    // Releases every key (the window lost focus: no key-up will come).
    void ReleaseAll() { held.fill(false); }
    glm::vec2 Axes() const override;

private:
    std::array<bool, static_cast<size_t>(KeyboardKey::Count)> held{};
};
