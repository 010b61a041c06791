#include "engine/ui/Screen.h"

#include "engine/render/Camera.h"

// One source of truth with the camera's projections, so that UI placement and world-to-screen
// projection agree with and without a window.
glm::ivec2 Screen::Size() {
    return Camera::ScreenSize();
}
int Screen::Width() {
    return Size().x;
}
int Screen::Height() {
    return Size().y;
}
void Screen::SetSize(int width, int height) {
    Camera::SetHeadlessScreenSize({width, height});
}
