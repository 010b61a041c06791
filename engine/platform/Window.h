#pragma once
// The platform's drawing surface: an SDL window with an OpenGL 3.3 core context, or a hidden surface
// through SDL's offscreen driver for tests and screenshots. The platform layer owns everything SDL
// (this surface, the event pump, controllers and their rumble); the renderer draws into the context
// and knows nothing of SDL.
//
// Headless runs have no Window at all: that is the null platform. Every reader copes with it (the
// camera assumes the portrait default size, the interface lays out without drawing, input comes
// from scripted sources).
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/SurfaceOptions.h"
#include "engine/platform/WindowSizeTracker.h"

struct SDL_Window;

class Window {
public:
    // A surface with a current GL 3.3 core context; nullptr and a message on failure (no display for
    // a window: the message points at --headless).
    static std::unique_ptr<Window> Create(const SurfaceOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void MakeCurrent() const;
    // Leaves the context current on no thread, so that another thread can make it current: the
    // surface may be made on one thread and drawn into from another, one at a time.
    void ReleaseCurrent() const;
    void Show();  // a window made hidden (SurfaceOptions::shown)
    // Shows the frame just drawn (window: swaps buffers; offscreen: nothing to show).
    void Present();

    // The window's real size as of the last RefreshSize (WindowSizeTracker.h: SDL's own copy can lag
    // it on X11, after fullscreen requests). WindowSize is in screen coordinates, which differ from
    // pixels on high-DPI displays.
    glm::ivec2 DrawableSize() const { return size.Pixels(); }
    glm::ivec2 WindowSize() const { return size.Points(); }
    // Reads the size again, and puts SDL right where its copy went stale (a refused fullscreen is
    // left). The event pump calls it on the window's events and every frame while Settling.
    void RefreshSize();
    bool SizeSettling() const { return size.Settling(); }
    bool IsWindow() const { return options.mode == SurfaceOptions::Mode::Window; }
    // Asks for desktop fullscreen or a window; the window manager may refuse (RefreshSize finds out).
    void SetFullscreen(bool on);
    // SDL's flag: what was asked for, until a refusal is found (then false again).
    bool IsFullscreen() const;
    uint32_t Id() const;

private:
    Window() = default;
    bool Init(const SurfaceOptions& o, std::string& error);

    SurfaceOptions options;
    WindowSizeTracker size;
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool videoInitialised = false;
};
