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
    // The scene's multisampling, in a buffer of the renderer's resolved into the surface, which has
    // none of its own (a multisampled window cost llvmpipe under X ~180 ms more to make); 0: none.
    int msaaSamples = 4;
};
