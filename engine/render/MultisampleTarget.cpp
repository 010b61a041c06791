/*
 * Owns a multisampled framebuffer and averages it into the default one. Init must succeed first,
 * because Prepare refuses to make buffers without the resolve program. Then Prepare runs for the
 * wanted size, the scene is drawn into Framebuffer(), and ResolveToDefault writes the result.
 */
#include "engine/render/MultisampleTarget.h"

#include <algorithm>

#include <epoxy/gl.h>

namespace {
// Vertex ids 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// viewport without a vertex buffer.
constexpr const char* kResolveVertex = R"(#version 330 core
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kResolveFragment = R"(#version 330 core
uniform sampler2DMS image;
uniform int samples;
out vec4 colour;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < samples; ++i)
        sum += texelFetch(image, at, i);
    colour = sum / float(samples);
}
)";
}  // namespace

MultisampleTarget::~MultisampleTarget() {
    Release();
    if (emptyVao)
        glDeleteVertexArrays(1, &emptyVao);
}

bool MultisampleTarget::Init(std::string& error) {
    if (!resolve.Build("resolve", kResolveVertex, kResolveFragment, error))
        return false;
    // The core profile refuses to draw without a vertex array bound, even when no attributes are
    // read.
    glGenVertexArrays(1, &emptyVao);
    return true;
}

// Zeroing the names makes repeated calls harmless and forces the next Prepare to build anew. The
// program and vertex array stay.
void MultisampleTarget::Release() {
    if (fbo)
        glDeleteFramebuffers(1, &fbo);
    if (color)
        glDeleteTextures(1, &color);
    if (depth)
        glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    size = glm::ivec2(0);
}

bool MultisampleTarget::Prepare(glm::ivec2 wanted, int wantedSamples) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // A request for 8 samples on a driver that allows 4 becomes 4. The comparison below uses this
    // clamped count, so such a request does not rebuild the buffers each time.
    const int n = std::clamp(wantedSamples, 0, static_cast<int>(most));
    if (fbo && wanted == size && n == samples)
        return true;
    Release();
    samples = n;
    // Fewer than 2 samples means no multisampling. After a false return Framebuffer() is 0, the
    // default framebuffer.
    if (n < 2 || wanted.x <= 0 || wanted.y <= 0 || !resolve.Handle())
        return false;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, n, GL_RGBA8, wanted.x, wanted.y, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // The sample count must equal the colour texture's, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, wanted.x, wanted.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();
        return false;
    }
    // Recorded after the completeness check, so a size is remembered just for buffers that work.
    size = wanted;
    return true;
}

void MultisampleTarget::ResolveToDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    resolve.Use();
    resolve.Set("samples", samples);
    resolve.Set("image", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glUseProgram(0);
}
