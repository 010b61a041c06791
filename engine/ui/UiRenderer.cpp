/*
 * Uploads a draw list and draws its batches in order with a single shader program. Create builds
 * the program, buffers and white texel; Draw then refreshes the font atlas, uploads the geometry
 * and picks a texture for each batch. Sprite textures are copied to GL on first use and cached by
 * id, version and time of last use, and Draw drops those left idle. Creation, drawing and
 * destruction all make GL calls, so the same context has to be current for each.
 */
#include "engine/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace {

// Pixels become clip coordinates, with y flipped because GL's axis points up: on a 1080 × 1920
// screen (270, 480) becomes (-0.5, 0.5). The attribute locations must match the attrib calls in
// Create.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalfSize;
layout(location = 5) in float aRadius;
layout(location = 6) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalfSize;
out float vRadius;
out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalfSize = aHalfSize;
    vRadius = aRadius;
    vMode = aMode;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// For glyphs, fwidth makes the soft edge about a pixel wide at any size, and the 1/255 floor keeps
// the two smoothstep limits apart where the distance is flat. For rounded shapes, dist is negative
// inside and positive outside, in pixels: coverage is 0.5 on the outline and 0 from half a pixel
// beyond it. A radius of 0 skips this and leaves the edges hard.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalfSize;
in float vRadius;
in float vMode;
uniform sampler2D uTexture;
uniform float uEdge;
out vec4 fragColor;
void main() {
    if (vMode > 0.5) {
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.7, 1.0 / 255.0);
        fragColor = vec4(vColor.rgb, vColor.a * smoothstep(uEdge - w, uEdge + w, d));
        return;
    }
    vec4 c = vColor * texture(uTexture, vUv);
    if (vRadius > 0.0) {
        vec2 q = abs(vLocal) - (vHalfSize - vec2(vRadius));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        c.a *= clamp(0.5 - dist, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// Returns a new texture, left bound, which the caller must delete.
unsigned MakeTexture(GLint internalFormat, int w, int h, GLenum format, const void* pixels, bool linear) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. GL's default alignment of 4 would misread one-channel rows whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Must be set, as there is only level 0: GL's default minifying filter expects mipmaps, and
    // the texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace

// Defined here, like the destructor, because the unique_ptr member needs GlProgram complete and
// the header only declares it.
UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    for (auto& [id, c] : textures)
        glDeleteTextures(1, &c.handle);
    if (white)
        glDeleteTextures(1, &white);
    if (atlas)
        glDeleteTextures(1, &atlas);
    if (ebo)
        glDeleteBuffers(1, &ebo);
    if (vbo)
        glDeleteBuffers(1, &vbo);
    if (vao)
        glDeleteVertexArrays(1, &vao);
}

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string& error) {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    r->program = std::make_unique<GlProgram>();
    // On failure the destructor runs with all handles still 0 and skips them.
    if (!r->program->Build("ui", kVertex, kFragment, error))
        return nullptr;
    glGenVertexArrays(1, &r->vao);
    glGenBuffers(1, &r->vbo);
    glGenBuffers(1, &r->ebo);
    glBindVertexArray(r->vao);
    glBindBuffer(GL_ARRAY_BUFFER, r->vbo);
    // The vertex array remembers this binding, so it must be bound first; Draw relies on that and
    // binds only the vertex buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r->ebo);
    const auto stride = GLsizei(sizeof(UiVertex));
    auto attrib = [&](GLuint index, GLint count, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(UiVertex, position));
    attrib(1, 2, offsetof(UiVertex, uv));
    attrib(2, 4, offsetof(UiVertex, color));
    attrib(3, 2, offsetof(UiVertex, local));
    attrib(4, 2, offsetof(UiVertex, halfSize));
    attrib(5, 1, offsetof(UiVertex, radius));
    attrib(6, 1, offsetof(UiVertex, mode));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    r->white = MakeTexture(GL_RGBA8, 1, 1, GL_RGBA, whitePixel, false);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR) {
        error = "GL error while setting up the UI pipeline";
        return nullptr;
    }
    return r;
}

// Copies the whole atlas whenever the font's version differs from the last one uploaded. It has to
// run after the list is built, since laying out or emitting text may have added glyphs.
void UiRenderer::UploadAtlas() {
    const Font* font = Font::Default();
    if (!font || font->AtlasVersion() == atlasVersion)
        return;
    atlasVersion = font->AtlasVersion();
    if (!atlas) {
        atlas =
            MakeTexture(GL_R8, Font::kAtlasSize, Font::kAtlasSize, GL_RED, font->AtlasPixels().data(), true);
    } else {
        // The atlas size never changes, so the existing storage is overwritten.
        glBindTexture(GL_TEXTURE_2D, atlas);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Font::kAtlasSize, Font::kAtlasSize, GL_RED, GL_UNSIGNED_BYTE,
                        font->AtlasPixels().data());
    }
}

// Returns the GL copy of a texture, made anew when its version has changed. Replacing the whole
// object lets the new version differ in size or filter.
unsigned UiRenderer::TextureFor(const Texture& texture) {
    auto it = textures.find(texture.Id());
    if (it == textures.end() || it->second.version != texture.Version()) {
        if (it != textures.end())
            glDeleteTextures(1, &it->second.handle);
        const unsigned handle = MakeTexture(GL_RGBA8, texture.Width(), texture.Height(), GL_RGBA,
                                            texture.Pixels().data(), texture.filter == TextureFilter::Linear);
        it = textures.insert_or_assign(texture.Id(), Cached{handle, texture.Version(), 0}).first;
    }
    // Marks the entry as in use for the sweep in Draw.
    it->second.lastUsed = drawCount;
    return it->second.handle;
}

void UiRenderer::Draw(const UiDrawList& list, glm::ivec2 screen) {
    ++drawCount;
    // Textures no list has used for a while are gone or hidden: let them go.
    if (drawCount % 600 == 0) {
        // A texture last used in draw 1 survives the sweep at 600, being 599 draws old, and goes
        // at 1200. Draws are counted, not frames, and UiSystem makes two per frame.
        std::erase_if(textures, [&](auto& entry) {
            if (drawCount - entry.second.lastUsed < 600)
                return false;
            glDeleteTextures(1, &entry.second.handle);
            return true;
        });
    }
    if (list.Batches().empty() || screen.x <= 0 || screen.y <= 0)
        return;
    UploadAtlas();
    program->Use();
    program->Set("uScreen", glm::vec2(screen));
    program->Set("uTexture", 0);
    program->Set("uEdge", Font::kEdgeValue);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.Vertices().size() * sizeof(UiVertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    // This target belongs to the bound vertex array, so vao must be bound before the upload.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.Indices().size() * sizeof(uint32_t)),
                 list.Indices().data(), GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of 1 so that an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : list.Batches()) {
        // White times the vertex colour is the plain colour, so untextured shapes need no shader
        // of their own.
        unsigned t = white;
        if (b.source == UiBatch::Source::FontAtlas)
            t = atlas;
        if (b.source == UiBatch::Source::Texture && b.texture)
            t = TextureFor(*b.texture);
        // Bound after TextureFor, which may have bound another texture while making one.
        glBindTexture(GL_TEXTURE_2D, t);
        // The last argument is a byte offset into the index buffer: firstIndex 12 becomes 48.
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}
