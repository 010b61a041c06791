#pragma once
// How Window::Create makes its surface.
#include <string>

struct SurfaceOptions {
    enum class Mode {
        Window,     // a desktop window; fails when there is no display
        Offscreen,  // SDL's offscreen driver (EGL + Mesa): no display needed; tests and screenshots
    };
    Mode mode = Mode::Offscreen;
    int width = 540;  // window size in screen coordinates (portrait by default)
    int height = 960;
    std::string title = "Boomblade";
    bool resizable = true;
    bool highDpi = true;      // draw at the display's full pixel density
    bool vsync = true;        // window only
    bool fullscreen = false;  // desktop fullscreen
    bool shown = true;        // window: false keeps it hidden until Window::Show
    int msaaSamples = 4;      // window: the surface's own; offscreen: the renderer's buffer; 0 turns it off
};
