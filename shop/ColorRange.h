#pragma once
// The one check of a catalogue colour: four channels, each within 0 … 1.
#include <glm/glm.hpp>

namespace ColorRange {
inline constexpr const char* kExpected = "expected an RGBA colour with every channel within 0 … 1";
inline bool IsColor(const glm::vec4& c) {
    for (int i = 0; i < 4; ++i) {
        if (!(c[i] >= 0.0f && c[i] <= 1.0f))
            return false;
    }
    return true;
}
}  // namespace ColorRange
