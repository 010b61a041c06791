/*
 * Opens an SDL window with an OpenGL 3.3 core context, on a display or offscreen, and keeps its
 * size in step with the windowing system. Create runs Init and returns null with error filled in
 * when a step fails; the destructor then undoes the steps that had succeeded. RefreshSize hands
 * SDL's and the native sizes to the size tracker and carries out the fix it asks for.
 * SetFullscreen goes through the same path after noting the time of its request.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/StartTimes.h"
#include "engine/platform/NativeWindowSize.h"
#include "engine/platform/TerminationSignal.h"

namespace {
// SDL's video starts without error on these drivers though no screen shows the result. A null name
// returns false.
bool IsDisplaylessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

double Seconds() {
    return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

Uint32 WindowFlags(const SurfaceOptions& o) {
    // Offscreen surfaces ignore the shown, resizable, highDpi and fullscreen options.
    if (o.mode == SurfaceOptions::Mode::Offscreen)
        return SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!o.shown)
        flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}
}  // namespace

std::unique_ptr<Window> Window::Create(const SurfaceOptions& options, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    if (!w->Init(options, error))
        return nullptr;
    return w;
}

bool Window::Init(const SurfaceOptions& o, std::string& error) {
    options = o;
    const bool offscreen = o.mode == SurfaceOptions::Mode::Offscreen;
    if (offscreen) {
        // Offscreen rendering must not depend on a display being there or not.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    if (!offscreen)
        InstallTerminationSignalHandlers();  // offscreen runs keep the default: a signal ends them
    const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The override is needed only while SDL picks its driver; dropping it lets a later desktop
    // window in the same process choose its own.
    if (offscreen)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initResult != 0) {
        error = offscreen ? std::string("cannot start SDL's offscreen video driver: ") + SDL_GetError()
                          : std::string("no display available (") + SDL_GetError() +
                                "); run with --headless to play without a window";
        return false;
    }
    // Set only after a successful start, so the destructor's SDL_QuitSubSystem pairs with it; SDL
    // counts starts and quits.
    videoInitialised = true;
    StartTimes::Mark("video");
    const char* driver = SDL_GetCurrentVideoDriver();
    // A successful start does not prove there is a display, so the driver SDL chose is checked by
    // name before a desktop window is made.
    if (!offscreen && IsDisplaylessDriver(driver)) {
        error = std::string("no display available (SDL found only the '") + (driver ? driver : "?") +
                "' video driver); run with --headless to play without a window";
        return false;
    }

    // SDL reads these attributes when it makes the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Never multisampled itself: the renderer multisamples the scene in a buffer of its own
    // (SurfaceOptions::msaaSamples).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(o.width, 1), std::max(o.height, 1), WindowFlags(o));
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!window || !context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    RefreshSize();
    StartTimes::Mark("context");
    // The swap interval belongs to the current context, so this comes after SDL_GL_MakeCurrent.
    if (!offscreen)
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    return true;
}

Window::~Window() {
    // Taken down in the reverse order of creation: context, window, video. Each is tested because
    // Init may have stopped before making it.
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window)
        SDL_DestroyWindow(window);
    if (videoInitialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::MakeCurrent() const {
    if (window && context)
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
}

void Window::ReleaseCurrent() const {
    // A context can be current on one thread at a time, so a thread has to let go here before
    // another can call MakeCurrent.
    if (window && context)
        SDL_GL_MakeCurrent(window, nullptr);
}

void Window::Show() {
    if (IsWindow())
        SDL_ShowWindow(window);
}

void Window::Present() {
    if (IsWindow())
        SDL_GL_SwapWindow(window);
}

void Window::RefreshSize() {
    WindowSizeReport report;
    // Points and pixels differ on a dense display: 540 points wide at a scale of 2 is 1080 pixels.
    SDL_GetWindowSize(window, &report.sdlPoints.x, &report.sdlPoints.y);
    SDL_GL_GetDrawableSize(window, &report.sdlPixels.x, &report.sdlPixels.y);
    report.sdlFullscreen = IsFullscreen();
    if (IsWindow())
        report.nativePoints = NativeWindowSize(window);
    const WindowSizeTracker::Fix fix = size.Observe(report, Seconds());
    if (fix == WindowSizeTracker::Fix::None)
        return;
    const glm::ivec2 real = size.Points();
    if (fix == WindowSizeTracker::Fix::LeaveFullscreen) {
        Log::Info("window: the window manager kept the window at " + std::to_string(real.x) + "x" +
                  std::to_string(real.y) + "; fullscreen is off");
        // Fullscreen has to end before the resize below, since SDL does not apply a new size to a
        // fullscreen window at once.
        SDL_SetWindowFullscreen(window, 0);
    }
    // Windowed now: SDL takes the size it is given as its copy.
    SDL_SetWindowSize(window, real.x, real.y);
    // Measures again, as the calls above may have changed the sizes; the recursion ends once the
    // tracker answers None.
    RefreshSize();
}

uint32_t Window::Id() const {
    return SDL_GetWindowID(window);
}

void Window::SetFullscreen(bool on) {
    if (!IsWindow())
        return;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Noted before RefreshSize, so the tracker already knows of the request when it judges the
    // sizes that follow.
    size.Requested(Seconds());
    RefreshSize();
}

bool Window::IsFullscreen() const {
    // Either flag is enough, so real and desktop fullscreen both count.
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}
