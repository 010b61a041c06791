#pragma once
// What the window really measures, and when SDL's own record of it has to be put right.
//
// SDL keeps a copy of the window's size and answers SDL_GetWindowSize and SDL_GL_GetDrawableSize from
// it. On X11 that copy can lag the window: asking for desktop fullscreen sets it to the display's size
// at once, before the window manager has answered, and a manager that refuses (one without fullscreen
// support, such as twm) never sends the size back; leaving fullscreen does not re-read it either. So
// wherever the windowing system can be asked directly (Window reads X11's geometry), its answer is the
// size, and SDL's copy is only its word.
//
// Each Observe takes both. While they disagree the window manager gets `grace` seconds to answer (a
// manager that grants answers within a few frames); a disagreement that outlasts it is refused
// fullscreen (SDL believes the window fullscreen: leave fullscreen, at the real size) or a stale copy
// (windowed: set SDL's size to the real one). Pure bookkeeping: no SDL, time passed in.
#include <optional>

#include <glm/glm.hpp>

struct WindowSizeReport {
    glm::ivec2 sdlPoints{0};     // SDL_GetWindowSize: screen coordinates
    glm::ivec2 sdlPixels{0};     // SDL_GL_GetDrawableSize
    bool sdlFullscreen = false;  // SDL's fullscreen flag
    // The windowing system's own answer, in screen coordinates; none where SDL's copy is the truth
    // (offscreen, Wayland, Windows, phones).
    std::optional<glm::ivec2> nativePoints;
};

class WindowSizeTracker {
public:
    enum class Fix {
        None,
        LeaveFullscreen,  // fullscreen was refused: make SDL windowed at Points()
        ResyncSize,       // SDL's copy is stale: set SDL's size to Points()
    };
    static constexpr double grace = 1.0;  // seconds

    // Takes a reading; returns what SDL must be told (at most once per disagreement).
    Fix Observe(const WindowSizeReport& report, double now);
    // A fullscreen change was just asked for: the manager gets a full grace from now.
    void Requested(double now) { disagreeingSince = now; }
    // A disagreement waits for the manager's answer: read again every frame until it settles.
    bool Settling() const { return disagreeingSince.has_value(); }

    glm::ivec2 Points() const { return points; }  // screen coordinates (pointer positions)
    glm::ivec2 Pixels() const { return pixels; }  // the drawable: viewport, canvas

private:
    glm::ivec2 points{0};
    glm::ivec2 pixels{0};
    std::optional<double> disagreeingSince;
};
