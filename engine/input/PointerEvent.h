#pragma once
// A touch or mouse event in window pixels (origin top left), queued by the window for the frame.
#include <cstdint>
#include <glm/glm.hpp>

struct PointerEvent {
    enum class Kind : uint8_t { Down, Move, Up };
    Kind kind = Kind::Down;
    int64_t pointerId = 0;  // a finger id, or -1 for the mouse
    glm::vec2 position{0.0f};
};
