#include "engine/render/RenderSystem.h"

#include <cstring>

#include <epoxy/gl.h>

#include "engine/core/Engine.h"
#include "engine/core/StartTimes.h"
#include "engine/platform/Window.h"
#include "engine/render/MultisampleTarget.h"
#include "engine/render/PngFile.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/WarmUpScene.h"

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderOptions& options, std::string& error) {
    std::unique_ptr<RenderSystem> rs(new RenderSystem());
    if (!rs->Init(options, error))
        return nullptr;
    rs->WarmUp();
    return rs;
}

RenderSystem::RenderSystem() : scene(std::make_unique<SceneRenderer>()) {}

bool RenderSystem::Init(const RenderOptions& o, std::string& error) {
    surface = Window::Create(o, error);
    if (!surface)
        return false;
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL context is older than 3.3 (version " + std::to_string(epoxy_gl_version()) + ")";
        return false;
    }
    contextDescription = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                         " / " + reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Surfaces have no multisampling of their own: the scene goes through a buffer that has.
    if (o.msaaSamples > 1) {
        multisample = std::make_unique<MultisampleTarget>();
        if (!multisample->Init(error))
            return false;
        samplesWanted = o.msaaSamples;
        glEnable(GL_MULTISAMPLE);
    }

    shadowMapSize = o.shadowMapSize;
    quality = o.quality;
    if (!scene->Init(ShadowMapSizeFor(quality), error))
        return false;
    scene->SetAnisotropy(quality == RenderQuality::High);
    StartTimes::Mark("programs");
    // The buffer the frames draw into, made and cleared once here (30-40 ms of allocating and first
    // touching 17 MB on a software rasteriser), on the start thread when there is one.
    if (multisample && multisample->Prepare(DrawableSize(), samplesWanted)) {
        glBindFramebuffer(GL_FRAMEBUFFER, multisample->Framebuffer());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glFinish();
    StartTimes::Mark("buffers");
    return true;
}

// One frame of the warm-up scene into the targets the game draws into (a 64-pixel corner of them:
// the variants do not depend on the size): the driver compiles the programs' variants for those
// states now. Its meshes and textures are freed with it.
void RenderSystem::WarmUp() {
    Engine* current = Engine::Current();
    std::unique_ptr<Engine::CurrentScope> keep = current ? std::make_unique<Engine::CurrentScope>(*current) : nullptr;
    {
        Engine warm;
        WarmUpScene::Build(warm);
        RenderStats ignored;
        const bool resolve = multisample && multisample->Prepare(DrawableSize(), samplesWanted);
        scene->SetTarget(resolve ? multisample->Framebuffer() : 0);
        scene->Draw(warm.Sets(), glm::ivec2(64), ignored);  // a corner is enough to compile
        if (resolve)
            multisample->ResolveToDefault();
        glFinish();
    }
    StartTimes::Mark("warm-up");
}

int RenderSystem::ShadowMapSizeFor(RenderQuality q) const {
    return q == RenderQuality::High ? shadowMapSize : shadowMapSize / 2;
}

void RenderSystem::SetQuality(RenderQuality q) {
    if (q == quality)
        return;
    quality = q;
    surface->MakeCurrent();
    scene->SetShadowMapSize(ShadowMapSizeFor(q));
    scene->SetAnisotropy(q == RenderQuality::High);
}

RenderSystem::~RenderSystem() {
    if (scene && surface) {
        surface->MakeCurrent();  // its GPU copies go with its own context
        multisample.reset();
        scene.reset();
    }
}

void RenderSystem::Render() {
    surface->MakeCurrent();
    stats = {};
    const bool resolve = multisample && multisample->Prepare(DrawableSize(), samplesWanted);
    scene->SetTarget(resolve ? multisample->Framebuffer() : 0);
    scene->Draw(Owner()->Sets(), DrawableSize(), stats);
    if (resolve)
        multisample->ResolveToDefault();
    ++framesDrawn;
}

void RenderSystem::SetReferenceDrawing(bool on) {
    surface->MakeCurrent();
    scene->SetReferenceDrawing(on);
}

void RenderSystem::WaitForGpu() const {
    surface->MakeCurrent();
    glFinish();
}

glm::ivec2 RenderSystem::DrawableSize() const {
    return surface->DrawableSize();
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, glm::ivec2& size, std::string& error) const {
    if (framesDrawn == 0) {
        error = "no frame has been drawn yet";
        return false;
    }
    surface->MakeCurrent();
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
    return PngFile::Write(pngPath, size.x, size.y, 4, rgba.data(), error);
}
