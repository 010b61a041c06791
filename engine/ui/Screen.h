#pragma once
// The size of the screen the game draws to, in drawable pixels: the renderer's surface when one
// runs, otherwise a settable headless size (540 × 960 by default, the portrait window's size).
#include <glm/glm.hpp>

class Screen {
public:
    static int Width();
    static int Height();
    static glm::ivec2 Size();
    // The size used when no renderer runs (tests, headless runs).
    static void SetSize(int width, int height);
};
