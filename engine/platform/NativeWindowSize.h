#pragma once
// The window's size as the windowing system itself has it (one round trip), for where SDL's copy can
// lag (WindowSizeTracker.h says when). Only X11 is asked; elsewhere, or when the build has no Xlib,
// there is no answer and SDL's copy stands.
#include <optional>

#include <glm/glm.hpp>

struct SDL_Window;

std::optional<glm::ivec2> NativeWindowSize(SDL_Window* window);  // screen coordinates
