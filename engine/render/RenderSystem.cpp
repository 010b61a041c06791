#include "engine/render/RenderSystem.h"

#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"

namespace {
int gLiveSystems = 0;

bool IsDisplaylessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}
}  // namespace

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderOptions& options, std::string& error) {
    std::unique_ptr<RenderSystem> rs(new RenderSystem());
    if (!rs->Init(options, error))
        return nullptr;
    return rs;
}

bool RenderSystem::Init(const RenderOptions& o, std::string& error) {
    options = o;
    const bool offscreen = o.mode == RenderOptions::Mode::Offscreen;
    if (offscreen) {
        // Offscreen rendering must not depend on a display being there or not.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (offscreen)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (initResult != 0) {
        error = offscreen ? std::string("cannot start SDL's offscreen video driver: ") + SDL_GetError()
                          : std::string("no display available (") + SDL_GetError() +
                                "); run with --headless to play without a window";
        return false;
    }
    videoInitialised = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!offscreen && IsDisplaylessDriver(driver)) {
        error = std::string("no display available (SDL found only the '") + (driver ? driver : "?") +
                "' video driver); run with --headless to play without a window";
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    const int samples = offscreen ? 0 : std::max(o.msaaSamples, 0);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!offscreen) {
        if (o.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        if (o.highDpi)
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        flags |= SDL_WINDOW_HIDDEN;
    }
    for (int attempt = samples > 0 ? 0 : 1; attempt < 2 && !context; ++attempt) {
        const bool multisample = attempt == 0;
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? samples : 0);
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(o.width, 1), std::max(o.height, 1), flags);
        if (!window)
            continue;
        context = SDL_GL_CreateContext(window);
        if (!context) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }
    if (!window || !context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3 (version " + std::to_string(epoxy_gl_version()) + ")";
        return false;
    }
    if (!offscreen)
        SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    contextDescription = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                         " / " + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (samples > 0)
        glEnable(GL_MULTISAMPLE);

    scene = std::make_unique<SceneRenderer>();
    if (!scene->Init(o.shadowMapSize, error))
        return false;
    if (gLiveSystems++ == 0) {
        Mesh::TrackFreedIds(true);
        Texture::TrackFreedIds(true);
    }
    return true;
}

RenderSystem::~RenderSystem() {
    if (scene) {
        MakeCurrent();
        scene.reset();
        if (--gLiveSystems == 0) {
            Mesh::TrackFreedIds(false);
            Texture::TrackFreedIds(false);
        }
    }
    if (context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window)
        SDL_DestroyWindow(window);
    if (videoInitialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderSystem::MakeCurrent() const {
    if (window && context)
        SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context));
}

void RenderSystem::Render() {
    MakeCurrent();
    stats = {};
    scene->Draw(DrawableSize(), stats);
    ++framesDrawn;
}

void RenderSystem::Present() {
    if (IsWindow())
        SDL_GL_SwapWindow(window);
}

void RenderSystem::WaitForGpu() const {
    MakeCurrent();
    glFinish();
}

glm::ivec2 RenderSystem::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
}

glm::ivec2 RenderSystem::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {w, h};
}

uint32_t RenderSystem::WindowId() const {
    return SDL_GetWindowID(window);
}

void RenderSystem::SetFullscreen(bool on) {
    if (IsWindow())
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool RenderSystem::IsFullscreen() const {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size, std::string& error) const {
    if (framesDrawn == 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    MakeCurrent();
    size = DrawableSize();
    const size_t row = static_cast<size_t>(size.x) * 4;
    rgba.resize(row * static_cast<size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's first row is the bottom one; images start at the top.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < size.y / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(size.y - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The frame is opaque whatever alpha the passes left.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& pngPath, std::string& error) const {
    std::vector<uint8_t> rgba;
    glm::ivec2 size;
    if (!ReadPixels(rgba, size, error)) {
        error = pngPath + ": " + error;
        return false;
    }
    if (!stbi_write_png(pngPath.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4)) {
        error = pngPath + ": cannot write the PNG (missing folder or no permission?)";
        return false;
    }
    return true;
}
