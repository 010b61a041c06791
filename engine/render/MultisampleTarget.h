#pragma once
// A multisampled colour and depth framebuffer that the scene is drawn into where the surface itself
// has no multisampling (SDL's offscreen surface), resolved into framebuffer 0 after the scene: the
// screenshots then show the same smooth edges as the window. Needs a current GL context.
//
// The resolve is a full-screen triangle of its own program averaging the samples, not
// glBlitFramebuffer: a software rasteriser builds its blit program at the first blit and never keeps
// it (about 100 ms of every start here), while this program is built with the renderer's own and
// lands in the driver's shader cache like them.
#include <string>

#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Builds the resolve program; false with the compiler's message.
    bool Init(std::string& error);
    // Makes (or remakes, when the size changed) the buffers; false when the driver refuses them.
    bool Prepare(glm::ivec2 size, int samples);
    unsigned Framebuffer() const { return fbo; }
    int Samples() const { return samples; }
    // Writes the samples' mean into framebuffer 0 and leaves framebuffer 0 bound, with depth test,
    // blending, face culling and scissor off, program 0 and vertex array 0 bound.
    void ResolveToDefault();

private:
    void Release();
    GlProgram resolve;
    unsigned emptyVao = 0;  // the triangle's corners come from gl_VertexID
    unsigned fbo = 0, color = 0, depth = 0;
    glm::ivec2 size{0};
    int samples = 0;
};
