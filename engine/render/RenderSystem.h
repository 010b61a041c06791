#pragma once
// The renderer: draws with OpenGL 3.3 core (through libepoxy) into the platform's surface, a window or
// an offscreen surface for tests and screenshots (engine/platform/Window.h), which it owns.
//
// Frame step 8 (Render) draws the active scene through its enabled cameras: the shadow map of the
// main directional light, opaque meshes (instanced by mesh and material, culled by the view), then
// transparent and additive meshes, particles and trails. Render does not present the frame: the
// window loop presents it after Engine::Tick, so that systems added after this one (the user
// interface) draw on top of the same frame, and a screenshot taken after Tick shows all of it.
//
// For systems drawing after it: during the frame's Render step the GL context is current, framebuffer
// 0 is bound with the viewport covering DrawableSize(), and Render leaves depth test, blending and
// face culling off, program 0 and vertex array 0 bound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/render/RenderOptions.h"
#include "engine/render/RenderStats.h"

class MultisampleTarget;
class SceneRenderer;
class Window;

class RenderSystem final : public EngineSystem {
public:
    // A window or an offscreen surface with a working GL context; nullptr and a message on failure
    // (no display for a window, no GL 3.3, shaders that do not build). RendererStart makes the same
    // on a thread of its own while the caller loads content.
    static std::unique_ptr<RenderSystem> Create(const RenderOptions& options, std::string& error);
    // The current engine's render system, or nullptr (headless).
    static RenderSystem* Current();
    ~RenderSystem() override;

    void Render() override;
    // Blocks until the GPU has finished the frame (benchmarks time the whole frame with it).
    void WaitForGpu() const;

    // On: the next frames are drawn without the renderer's savings, the picture they must keep
    // (SceneRenderer::SetReferenceDrawing); tests compare the two.
    void SetReferenceDrawing(bool on);
    // Takes effect from the next frame (the player's setting; RenderOptions::quality at creation).
    void SetQuality(RenderQuality quality);
    RenderQuality Quality() const { return quality; }
    int ShadowMapSize() const { return ShadowMapSizeFor(quality); }  // texels per side

    // The frame just drawn, top row first, RGBA8. False (with a message) without a frame.
    bool ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size, std::string& error) const;
    // Writes the frame just drawn as PNG; false with a message naming the file on failure.
    bool SaveScreenshot(const std::string& pngPath, std::string& error) const;

    glm::ivec2 DrawableSize() const;  // pixels
    // The surface drawn into (presenting, window size, fullscreen, events).
    Window& Surface() const { return *surface; }
    // "OpenGL <version> / <renderer>" of the context.
    const std::string& ContextDescription() const { return contextDescription; }
    const RenderStats& Stats() const { return stats; }
    bool HasFrame() const { return framesDrawn > 0; }
    uint64_t FramesDrawn() const { return framesDrawn; }

private:
    friend class RendererStart;
    RenderSystem();  // on the thread that owns the assets: the scene renderer hears of freed ones
    // The surface, its context and the programs, on any one thread; the context stays current there.
    bool Init(const RenderOptions& o, std::string& error);
    int ShadowMapSizeFor(RenderQuality q) const;
    void WarmUp();

    std::unique_ptr<Window> surface;
    std::unique_ptr<SceneRenderer> scene;
    // The buffer the scene is drawn into and resolved from (the surfaces have no multisampling), or
    // null without multisampling.
    std::unique_ptr<MultisampleTarget> multisample;
    int samplesWanted = 0;
    int shadowMapSize = 2048;
    RenderQuality quality = RenderQuality::High;
    RenderStats stats;
    std::string contextDescription;
    uint64_t framesDrawn = 0;
};
