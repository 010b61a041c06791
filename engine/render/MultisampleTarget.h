#pragma once
// A multisampled colour and depth framebuffer that the scene is drawn into where the surface itself
// has no multisampling (SDL's offscreen surface), resolved into framebuffer 0 after the scene: the
// screenshots then show the same smooth edges as the window. Needs a current GL context.
#include <glm/glm.hpp>

class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Makes (or remakes, when the size changed) the buffers; false when the driver refuses them.
    bool Prepare(glm::ivec2 size, int samples);
    unsigned Framebuffer() const { return fbo; }
    int Samples() const { return samples; }
    // Copies the resolved colour into framebuffer 0 and leaves framebuffer 0 bound.
    void ResolveToDefault() const;

private:
    void Release();
    unsigned fbo = 0, color = 0, depth = 0;
    glm::ivec2 size{0};
    int samples = 0;
};
