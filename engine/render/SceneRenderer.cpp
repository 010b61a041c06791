/*
 * Draws one frame of a scene with OpenGL: a shadow map first, then the image of each camera,
 * lowest depth first. Draw gathers the mesh renderers once into items; each camera then picks
 * pointers out of that list, merges neighbours into instanced batches, uploads their matrices and
 * issues the calls, with particles and trails last. GPU copies of meshes and textures are made
 * when first drawn, keyed by asset id, and refreshed when the asset's version changes. The passes
 * share batches, instances and one instance buffer, so a pass must finish drawing before the next
 * one builds its own. Init has to succeed before Draw, and the constructor needs no GL context.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentSet.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MipChain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"

namespace {
// 64 bytes of model matrix and 36 of normal matrix make 100 per instance. UploadInstances sizes
// its copy with this and DrawBatch derives its attribute offsets from it, so the element type of
// instances has to match it exactly.
constexpr GLsizei kInstanceStride = sizeof(glm::mat4) + sizeof(glm::mat3);
static_assert(kInstanceStride == 100, "instance layout: mat4 then mat3, tightly packed");
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Compares each RGBA texel with the first one and stops at the first difference. A single texel or
// an empty image counts as uniform because the loop never runs. The byte count must be a multiple
// of four.
bool IsUniform(const Texture& texture) {
    const std::vector<uint8_t>& p = texture.Pixels();
    for (size_t i = 4; i < p.size(); i += 4) {
        if (std::memcmp(&p[i], &p[0], 4) != 0)
            return false;
    }
    return true;
}

// Blended modes still test depth but do not write it, so one translucent surface cannot hide
// another drawn later. The depth mask stays as the last call left it, and glClear obeys it, which
// is why the passes turn it on before they clear.
void ApplyBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}
}  // namespace

SceneRenderer::~SceneRenderer() {
    // Unsubscribing comes first because the renderer's own textures are released after this body,
    // when the members are destroyed, and their ids must not go to lists that may already be gone.
    Mesh::Freed().Unsubscribe(freedMeshes);
    Texture::Freed().Unsubscribe(freedTextures);
    // Init makes this buffer before its other GL objects, so zero here means none of them exist.
    // After a later failure in Init some names may still be zero, and the glDelete calls ignore
    // those.
    if (!instanceBuffer)
        return;  // never initialised: nothing on the GPU, and maybe no context to free it with
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : textures)
        glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &effectBuffer);
    glDeleteVertexArrays(1, &effectVao);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
}

// One program per kind of material (lit or not × textured or of one colour) and the reference one.
bool SceneRenderer::BuildMeshPrograms(std::string& error) {
    // GLSL wants the version directive first, so the defines go between it and the shared body.
    // The five programs differ only in these switches and share one vertex shader.
    const auto build = [&](GlProgram& program, const char* name, const char* defines) {
        const std::string fragment = std::string("#version 330 core\n") + defines + ShaderSources::kMeshFragmentBody;
        return program.Build(name, ShaderSources::kMeshVertex, fragment.c_str(), error);
    };
    // The array index is 2 for lit plus 1 for textured, and MeshProgramFor computes the same sum,
    // so the order here must not change alone. The chain stops at the first failure, leaving that
    // program's message in error.
    return build(referenceProgram, "mesh", "#define REFERENCE 1\n#define LIT 0\n#define TEXTURED 0\n") &&
           build(meshPrograms[0], "mesh unlit", "#define REFERENCE 0\n#define LIT 0\n#define TEXTURED 0\n") &&
           build(meshPrograms[1], "mesh unlit textured", "#define REFERENCE 0\n#define LIT 0\n#define TEXTURED 1\n") &&
           build(meshPrograms[2], "mesh lit", "#define REFERENCE 0\n#define LIT 1\n#define TEXTURED 0\n") &&
           build(meshPrograms[3], "mesh lit textured", "#define REFERENCE 0\n#define LIT 1\n#define TEXTURED 1\n");
}

// A lit material with a patterned texture gets 2 + 1 = 3, the lit textured program; with a texture
// of one colour it gets 2 and takes the colour from a uniform. The texture must already have been
// through TextureOnGpu, which sets the uniform flag.
GlProgram& SceneRenderer::MeshProgramFor(const Material& m, const GpuTexture& texture) {
    if (reference)
        return referenceProgram;
    return meshPrograms[(m.lit ? 2 : 0) + (texture.uniform ? 0 : 1)];
}

bool SceneRenderer::Init(int shadowMapSize, std::string& error) {
    // Programs are built before any buffer is created, so a failure here leaves instanceBuffer at
    // zero and the destructor takes its early exit.
    if (!BuildMeshPrograms(error) ||
        !shadowProgram.Build("shadow", ShaderSources::kShadowVertex, ShaderSources::kShadowFragment, error) ||
        !effectProgram.Build("effect", ShaderSources::kEffectVertex, ShaderSources::kEffectFragment, error) ||
        !skyProgram.Build("sky", ShaderSources::kSkyVertex, ShaderSources::kSkyFragment, error)) {
        return false;
    }
    glGenBuffers(1, &instanceBuffer);
    // The sky reads no vertex attributes, but a core profile context still refuses to draw without
    // a vertex array bound, hence this empty one.
    glGenVertexArrays(1, &skyVao);

    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectBuffer);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at this moment in the vertex array. DrawEffects
    // later reallocates the storage under the same buffer name, so these three attributes never
    // need setting again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          Offset(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), Offset(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          Offset(offsetof(EffectVertex, color)));
    glBindVertexArray(0);

    // Asking for the limit without the extension would be a GL error, so the query is guarded. The
    // result is the smaller of the driver's limit and kAnisotropy.
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        driverAnisotropy = std::min(most, kAnisotropy);
    }
    anisotropy = driverAnisotropy;
    glGenTextures(1, &shadowTexture);
    // The depth image needs storage before the completeness check below, since an attachment
    // without a size makes the framebuffer incomplete. The call leaves no texture bound, so the
    // texture is bound again for its parameters.
    SetShadowMapSize(shadowMapSize);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns how far the reference depth passes the less-or-equal
    // test instead of the stored depth, and linear filtering then blends the results of
    // neighbouring texels into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // This framebuffer has no colour attachment, so drawing to and reading from colour are
    // switched off. Both settings belong to the framebuffer object and need no repeating in
    // DrawShadows.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete (status " + std::to_string(status) + ")";
        return false;
    }

    return true;
}

// ---- GPU caches ------------------------------------------------------------------------------

// The renderer's own assets are made here, on the thread that makes every asset; Init may run on
// another (RendererStart) and makes GPU objects only.
SceneRenderer::SceneRenderer() {
    // From here on, the ids of released meshes and textures collect in these lists until
    // FreeReleased empties them at the start of the next Draw.
    Mesh::Freed().Subscribe(freedMeshes);
    Texture::Freed().Subscribe(freedTextures);
    white = Texture::Solid(glm::vec4(1.0f));
    softDot = Texture::SoftDot(64);
    defaultMaterial = Material::Default();
    particleMaterial = std::make_shared<Material>();
    particleMaterial->path = "builtin:particle";
    // Additive blending gives the same sum in whatever order particles overlap, which suits
    // DrawEffects, as it does not sort effects by distance.
    particleMaterial->blend = BlendMode::Additive;
    particleMaterial->lit = false;
    particleMaterial->mainTexture = softDot;
    trailMaterial = std::make_shared<Material>();
    trailMaterial->path = "builtin:trail";
    trailMaterial->blend = BlendMode::Additive;
    trailMaterial->lit = false;
}

// Deletes the GPU copies of assets released since the last frame. The work waits for Draw because
// GL objects can only be deleted with the context current. An id without an entry belongs to an
// asset that was never uploaded, or one already handled, and is skipped.
void SceneRenderer::FreeReleased() {
    for (uint64_t id : freedMeshes) {
        const auto it = meshes.find(id);
        if (it == meshes.end())
            continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        meshes.erase(it);
    }
    for (uint64_t id : freedTextures) {
        const auto it = textures.find(id);
        if (it == textures.end())
            continue;
        glDeleteTextures(1, &it->second.id);
        textures.erase(it);
    }
    freedMeshes.clear();  // keeping their capacity
    freedTextures.clear();
}

// Must be called with the GL context current, as a change deletes the cached textures. Setting the
// same value again returns early and spares a full upload of them.
void SceneRenderer::SetReferenceDrawing(bool on) {
    if (on == reference)
        return;
    reference = on;
    ForgetTextures();  // uploaded again with the filtering this way wants
}

// Where driverAnisotropy is 1, on and off ask for the same value, so nothing is thrown away.
// Otherwise the cached textures go, because the setting is applied only during an upload.
void SceneRenderer::SetAnisotropy(bool on) {
    const float wanted = on ? driverAnisotropy : 1.0f;
    if (wanted == anisotropy)
        return;
    anisotropy = wanted;
    ForgetTextures();
}

// Keeps the size within 256 to 8192, so 100 becomes 256 and 20000 becomes 8192. The storage is
// replaced under the same texture name, so the framebuffer attachment still holds; the contents
// are undefined until DrawShadows runs again.
void SceneRenderer::SetShadowMapSize(int texels) {
    shadowSize = std::clamp(texels, 256, 8192);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Empties the cache without touching the assets: TextureOnGpu uploads each one again when it is
// next drawn. References it returned earlier are dangling after this.
void SceneRenderer::ForgetTextures() {
    for (auto& [id, t] : textures)
        glDeleteTextures(1, &t.id);
    textures.clear();
}

// Returns the mesh's GPU copy, creating the vertex array once and sending the data again only when
// the version differs. Needs instanceBuffer to exist already. It can change the vertex array and
// array buffer bindings, so DrawBatch binds its own afterwards.
SceneRenderer::GpuMesh& SceneRenderer::MeshOnGpu(const Mesh& mesh) {
    auto [it, added] = meshes.try_emplace(mesh.Id());
    GpuMesh& g = it->second;
    if (added) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The element buffer binding is stored in the vertex array, so it has to be made while
        // that array is bound; draws then find the indices by binding the array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              Offset(offsetof(MeshVertex, color)));
        // The instance attributes are VAO state too; their pointers move per draw (DrawBatch).
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Locations 4 to 7 take the four columns of the model matrix and 8 to 10 the three of the
        // normal matrix. A divisor of 1 advances them once per instance instead of once per
        // vertex.
        for (GLuint loc = 4; loc <= 10; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        g.version = mesh.Version() + 1;  // forces the upload below
    }
    if (g.version != mesh.Version()) {
        // Binding the vertex array also brings back its element buffer, so the second upload below
        // reaches this mesh's indices. Without it the data would go to whichever array was bound
        // last.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<int>(mesh.indices.size());
        g.version = mesh.Version();
    }
    return g;
}

// Returns the texture's GPU copy, uploading it when it is new or its version has changed; null
// stands for plain white. An upload binds the texture on the active unit, so callers keep unit 0
// active and bind the id themselves afterwards.
const SceneRenderer::GpuTexture& SceneRenderer::TextureOnGpu(const Texture* texture) {
    if (!texture)
        texture = white.get();
    auto [it, added] = textures.try_emplace(texture->Id());
    GpuTexture& g = it->second;
    if (added) {
        glGenTextures(1, &g.id);
        g.version = texture->Version() + 1;
    }
    if (g.version != texture->Version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Pixels().data());
        // A texture of one colour looks the same however it is filtered: sampled plainly it costs
        // the software rasteriser a fraction of an anisotropic, mipmapped lookup (builtin:white is
        // on every untextured material).
        g.uniform = IsUniform(*texture);
        const std::vector<uint8_t>& px = texture->Pixels();
        // Bytes are scaled to 0..1, so 255, 128, 0, 255 becomes about 1.0, 0.5, 0.0, 1.0. This is
        // only the first texel, so it speaks for the whole image only when uniform is set. An
        // image too short to hold a texel counts as white.
        g.colour = px.size() < 4 ? glm::vec4(1.0f) : glm::vec4(px[0], px[1], px[2], px[3]) / 255.0f;
        // One flag decides both whether mip levels are made and which filter is set below. They
        // must agree: a mipmapped filter on a texture without its full chain makes it incomplete,
        // and it would not sample as its image.
        const bool linear = texture->filter == TextureFilter::Linear && (reference || !g.uniform);
        if (linear && reference) {
            glGenerateMipmap(GL_TEXTURE_2D);
        } else if (linear) {
            UploadMipChain(*texture);
        }
        // Floors and stripes seen at a slant stay sharp without shimmering (the finish line's checker).
        if (linear && anisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
        // The non-linear case has to be set too, because GL's default minifying filter expects mip
        // levels that were not made.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = texture->Version();
    }
    return g;
}

// Every level below the first, halved on the CPU (MipChain.h says why).
void SceneRenderer::UploadMipChain(const Texture& texture) {
    // Expects the texture to be bound already with level 0 in place. An 8 by 2 image gives levels
    // of 4 by 1, 2 by 1 and 1 by 1: each side is halved and rounded down but never falls below 1,
    // which is the chain GL requires.
    int w = texture.Width(), h = texture.Height();
    const uint8_t* from = texture.Pixels().data();
    for (GLint level = 1; w > 1 || h > 1; ++level) {
        // Two scratch buffers alternate, since each level is read from the one before. With a
        // single buffer Halve would overwrite its own input. Both keep their capacity for later
        // textures.
        std::vector<uint8_t>& to = level % 2 ? mipScratch[0] : mipScratch[1];
        MipChain::Halve(from, w, h, to);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, to.data());
        from = to.data();
    }
}

// ---- collection and culling --------------------------------------------------------------------

void SceneRenderer::Collect() {
    // Runs once per Draw, before shadows and cameras. Later lists hold pointers into items, so
    // nothing may be added to it until the frame is finished.
    items.clear();
    for (MeshRenderer* r : sets->Of<MeshRenderer>()) {
        const Mesh* mesh = r->DrawnMesh();
        // Renderers without a mesh or without indices are dropped here, so the passes never meet a
        // batch with nothing to draw.
        if (!mesh || mesh->indices.empty())
            continue;
        const Material* material = r->material ? r->material.get() : defaultMaterial.get();
        const glm::mat4 model = r->transform().LocalToWorldMatrix();
        // An item casts a shadow only if both the renderer and the material allow it and the
        // material is opaque. The trailing distance is a placeholder that DrawCamera fills in for
        // each camera.
        items.push_back({mesh, material, model, mesh->LocalBounds().Transformed(model),
                         r->castShadows && material->castShadows && material->blend == BlendMode::Opaque,
                         0.0f});
    }
}

// Joins neighbours with the same mesh and material into one batch and lays out their matrices in
// list order. With sortByKey the list is first grouped to make such neighbours; without it the
// given order is kept, which the back-to-front list depends on.
void SceneRenderer::BuildBatches(std::vector<const Item*>& list, bool sortByKey) {
    if (sortByKey) {
        std::sort(list.begin(), list.end(), [](const Item* a, const Item* b) {
            if (a->material->blend != b->material->blend)
                return a->material->blend < b->material->blend;
            // Comparing addresses only brings equal materials and meshes together; the order among
            // different ones means nothing. Distance comes last, so the instances within a batch
            // run from near to far.
            if (a->material != b->material)
                return a->material < b->material;
            if (a->mesh != b->mesh)
                return a->mesh < b->mesh;
            return a->distance < b->distance;
        });
    }
    batches.clear();
    instances.clear();
    for (const Item* it : list) {
        if (batches.empty() || batches.back().mesh != it->mesh || batches.back().material != it->material) {
            // Each batch is a range of instances. Two items of one mesh followed by one of
            // another, all with the same material, give the ranges first 0 count 2 and first 2
            // count 1.
            batches.push_back({it->mesh, it->material, static_cast<uint32_t>(instances.size()), 0, it->distance});
        }
        ++batches.back().count;
        batches.back().nearest = std::min(batches.back().nearest, it->distance);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
        // scale of 2, 1, 1 becomes 0.5, 1, 1 for normals.
        instances.push_back({it->model, glm::inverseTranspose(glm::mat3(it->model))});
    }
}

// The software rasteriser shades a pixel only if it passes the depth test first: drawing what is
// near first (the ground under the camera before the backdrop below it) spares the shading of
// everything it hides. Opaque batches go first, nearest first; additive ones keep their key order.
void SceneRenderer::SortOpaqueFrontToBack() {
    // This is a binary search, so it is correct only if the opaque batches already stand together
    // at the front, as BuildBatches leaves them when it sorts by key.
    const auto opaqueEnd = std::partition_point(batches.begin(), batches.end(), [](const Batch& b) {
        return b.material->blend == BlendMode::Opaque;
    });
    std::sort(batches.begin(), opaqueEnd, [](const Batch& a, const Batch& b) {
        // The first index breaks ties, so batches at equal distance keep a repeatable order.
        // Moving a batch is harmless to its instances, because it carries its own range into them.
        return a.nearest != b.nearest ? a.nearest < b.nearest : a.first < b.first;
    });
}

void SceneRenderer::UploadInstances() {
    // Replaces the buffer's whole contents with the current instances, so batches built earlier
    // can no longer be drawn after this.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = instances.size() * kInstanceStride;
    if (bytes > instanceCapacity) {
        // Capacity is counted in bytes and at least doubles: a need of 4100 with 4000 available
        // allocates 8000. It never shrinks, so a steady scene soon stops growing it.
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the previous pass.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void SceneRenderer::DrawBatch(const Batch& batch, bool shadowPass, RenderStats& stats) {
    GpuMesh& g = MeshOnGpu(*batch.mesh);
    glBindVertexArray(g.vao);
    // glVertexAttribPointer takes its source from the array buffer bound now, and MeshOnGpu may
    // have left the mesh's vertex buffer there.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Moving the pointers picks the batch's range, as a plain instanced draw always starts at
    // instance 0. With first at 3 the base is 300: the model columns start at 300, 316, 332 and
    // 348, the normal columns at 364, 376 and 388.
    const size_t base = static_cast<size_t>(batch.first) * kInstanceStride;
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              Offset(base + c * sizeof(glm::vec4)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, kInstanceStride,
                              Offset(base + sizeof(glm::mat4) + c * sizeof(glm::vec3)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
    // A shadow draw counts in both call totals but adds no instances or triangles. In the other
    // passes a mesh of 36 indices drawn 5 times adds 36 / 3 * 5 = 60 triangles.
    if (shadowPass) {
        ++stats.shadowDrawCalls;
    } else {
        stats.meshInstances += static_cast<int>(batch.count);
        stats.triangles += g.indexCount / 3 * static_cast<int>(batch.count);
    }
}

// ---- shadow pass ------------------------------------------------------------------------------

void SceneRenderer::DrawShadows(const Camera& camera, const Light& light, RenderStats& stats) {
    // Fit a light-space box around the part of the camera's view within shadowDistance.
    const float nearD = camera.nearClipPlane;
    // The far end stays at least 0.1 beyond the near plane, so a tiny or zero shadowDistance still
    // leaves a volume to fit the box around.
    const float farD = std::max(nearD + 0.1f, std::min(camera.farClipPlane, light.shadowDistance));
    glm::vec3 corners[8];
    glm::vec3 centre(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The bits of the index choose the corner: bit 0 is x, bit 1 is y and bit 2 is near or
        // far. Index 5 is therefore x = 1, y = 0 on the far side.
        corners[i] = camera.ViewportToWorldPoint(
            {static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), (i & 4) ? farD : nearD});
        centre += corners[i] / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners)
        radius = std::max(radius, glm::distance(c, centre));
    // A radius around the centre, unlike a tight box, does not change as the camera turns.
    // Rounding up, 17.3 to 18 for example, hides small float differences, so the texel size used
    // below stays constant.
    radius = std::ceil(radius);

    const glm::vec3 dir = light.Direction();
    // A light pointing almost straight up or down is nearly parallel to the y axis, which would
    // leave lookAt without a sideways direction, so z serves as up there.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The view depends only on the light's direction, not on the camera, which keeps the texel
    // grid fixed in the world. The camera's position enters through the box limits alone.
    const glm::mat4 view = glm::lookAtLH(-dir, glm::vec3(0.0f), up);
    glm::vec3 c = glm::vec3(view * glm::vec4(centre, 1.0f));
    // Move the box in whole texels so that shadow edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / static_cast<float>(shadowSize);
    // With a radius of 32 and a map of 2048 a texel is 64 / 2048 = 0.03125 units. A centre of 1.05
    // is 33.6 texels along and snaps down to 33, which is 1.03125.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    constexpr float kCasterMargin = 50.0f;  // tall casters behind the view still cast into it
    const glm::mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           c.z - radius - kCasterMargin, c.z + radius);
    // Kept as a member because SetCameraUniforms hands the same matrix to the mesh programs, which
    // must look up the map exactly as it was drawn.
    lightViewProj = proj * view;

    const Frustum frustum(lightViewProj);
    // With one camera, a caster whose shadow cannot fall on anything in its view is left out (with
    // more, the others see the same map). The margin covers the filter's reach of about two texels.
    const Frustum cameraView(camera.ViewProjectionMatrix());
    const bool reachTest = !reference && cameras.size() == 1;
    Bounds receivers;
    // When nothing is in view this is false and the test below drops each caster before receivers
    // is read.
    const bool anyReceiver = reachTest && VisibleReceivers(cameraView, receivers);
    casters.clear();
    for (const Item& it : items) {
        if (!it.castShadows || !frustum.Intersects(it.bounds))
            continue;
        if (reachTest && (!anyReceiver || !ShadowCanReachView(it.bounds, cameraView, receivers, dir, 2.0f * texel)))
            continue;
        casters.push_back(&it);
    }
    stats.shadowCasters = static_cast<int>(casters.size());
    // Depth only: the material matters only for its sidedness, so batch by that and the mesh.
    std::sort(casters.begin(), casters.end(), [](const Item* a, const Item* b) {
        // Single-sided casters come first, so face culling changes at most once over the pass.
        if (a->material->doubleSided != b->material->doubleSided)
            return b->material->doubleSided;
        return a->mesh < b->mesh;
    });
    batches.clear();
    instances.clear();
    for (const Item* it : casters) {
        if (batches.empty() || batches.back().mesh != it->mesh ||
            batches.back().material->doubleSided != it->material->doubleSided) {
            // The batch keeps the material of its first caster only for doubleSided; casters with
            // other materials may share the batch.
            batches.push_back({it->mesh, it->material, static_cast<uint32_t>(instances.size()), 0, 0.0f});
        }
        ++batches.back().count;
        // A depth pass has no use for normals, so the identity fills the slot and saves an inverse
        // per caster while keeping the instance layout.
        instances.push_back({it->model, glm::mat3(1.0f)});
    }
    UploadInstances();

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that
    // rounding does not make a lit surface shadow itself. It is switched off again before the
    // camera passes.
    glPolygonOffset(1.5f, 3.0f);
    shadowProgram.Use();
    shadowProgram.Set("uLightViewProj", lightViewProj);
    for (const Batch& b : batches) {
        // Faces turned away from the light are hidden behind the lit ones: skipping them halves
        // the work of the pass (llvmpipe sets up every triangle on one thread).
        if (b.material->doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        DrawBatch(b, true, stats);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // SetCameraUniforms turns shadows on only when this is set, so the map is not sampled in a
    // frame that did not draw it.
    shadowsReady = true;
}

// Every item in the view's box, bounded together: shadows fall only on what is drawn.
bool SceneRenderer::VisibleReceivers(const Frustum& view, Bounds& receivers) const {
    // The first visible item sets both corners outright; starting from the zero vectors would
    // stretch the box to the world origin. If nothing is visible the box is a point there, so
    // callers must check the result first.
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    for (const Item& it : items) {
        if (!view.Intersects(it.bounds))
            continue;
        lo = any ? glm::min(lo, it.bounds.Min()) : it.bounds.Min();
        hi = any ? glm::max(hi, it.bounds.Max()) : it.bounds.Max();
        any = true;
    }
    receivers = Bounds::FromMinMax(lo, hi);
    return any;
}

// The shadow of a box is the box moved along the light. Only the stretch of that path inside the
// receivers' box can darken a pixel (a slab test per axis gives it); the caster counts if that
// stretch meets the view.
bool SceneRenderer::ShadowCanReachView(const Bounds& caster, const Frustum& view, const Bounds& receivers,
                                       glm::vec3 dir, float margin) {
    // The caster is widened by the margin on each side, because filtering spreads a shadow's edge
    // past its exact outline.
    const Bounds box{caster.center, caster.extents + glm::vec3(margin)};
    // The path starts at the caster itself, distance 0, since a shadow falls only away from the
    // light. Each axis then narrows the stretch from enter to leave.
    float enter = 0.0f, leave = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        const float lo = receivers.Min()[i] - box.Max()[i];  // moved by s * dir[i], the boxes overlap
        const float hi = receivers.Max()[i] - box.Min()[i];  // on this axis while lo <= s * dir[i] <= hi
        // With almost no movement along this axis the division would blow up. The boxes must then
        // overlap on it already, which means zero lies between the two limits.
        if (std::abs(dir[i]) < 1e-6f) {
            if (lo > 0.0f || hi < 0.0f)
                return false;
            continue;
        }
        // Take a light straight down, a caster from y 10 to 12 and receivers from 0 to 1, ignoring
        // the margin. The limits are -12 and -9, divided by -1 they are 12 and 9, and swapped they
        // say the shadow is inside from 9 to 12.
        float a = lo / dir[i], b = hi / dir[i];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave)
            return false;
    }
    // The box is placed where it enters the receivers and swept only over the rest of the stretch,
    // so parts of the path above or beyond them do not keep a caster.
    const Bounds start{box.center + dir * enter, box.extents};
    return view.IntersectsSwept(start, dir * (leave - enter));
}

// ---- mesh passes --------------------------------------------------------------------------------

void SceneRenderer::SetMaterial(const Material& m) {
    // The texture comes before the program, since the choice of program depends on its uniform
    // flag and a first upload is what sets that flag.
    const GpuTexture& texture = TextureOnGpu(m.mainTexture.get());
    GlProgram& program = MeshProgramFor(m, texture);
    // Consecutive batches often share a program, so it is bound only on a change. Code that binds
    // another program between batches must reset usedProgram to null, or the values below would go
    // to the wrong one.
    if (&program != usedProgram) {
        program.Use();
        usedProgram = &program;
    }
    program.Set("uBaseColor", m.baseColor);
    program.Set("uEmissive", m.emissiveColor);
    program.Set("uTexST", glm::vec4(m.mainTextureScale, m.mainTextureOffset));
    program.Set("uTexColor", texture.colour);
    program.Set("uLit", m.lit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

// Behind the scene: after the opaque meshes, at the far plane, depth-tested without writing, so only
// the pixels nothing opaque covers are shaded (a camera looking down at the ground sees little sky).
// Blended draws come after it and blend over it as they did over the sky drawn first.
void SceneRenderer::DrawSky(const Camera& camera, bool behindScene, RenderStats& stats) {
    const glm::vec4 top = camera.backgroundColor;
    // The horizon is the background colour moved 45 percent towards white: a channel of 0.2
    // becomes 0.2 * 0.55 + 0.45 = 0.56.
    const glm::vec4 horizon = glm::mix(top, glm::vec4(1.0f), 0.45f);
    if (behindScene) {
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal is needed here: the sky lies at the far plane, equal to the cleared depth,
        // and a strict test would reject all of it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    } else {
        // Turning the depth test off also stops depth writes, so a sky drawn first leaves the
        // cleared depth for the meshes. DrawCamera turns the test on again.
        glDisable(GL_DEPTH_TEST);
    }
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram.Use();
    skyProgram.Set("uTop", top);
    skyProgram.Set("uHorizon", horizon);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    usedProgram = nullptr;  // the blended batches set theirs
}

// Uniform values belong to a program, so DrawCamera repeats this for each program it may use. It
// changes the bound program without recording it, and the caller resets usedProgram afterwards.
void SceneRenderer::SetCameraUniforms(GlProgram& program, const glm::mat4& viewProj, const Light* light) {
    program.Use();
    program.Set("uViewProj", viewProj);
    program.Set("uLightViewProj", lightViewProj);
    // These are texture units, not texture names: the material's texture is on unit 0 and the
    // shadow map on unit 1, matching the bindings in DrawCamera and SetMaterial.
    program.Set("uMainTex", 0);
    program.Set("uShadowMap", 1);
    program.Set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(shadowSize)));
    if (light) {
        program.Set("uLightDir", light->Direction());
        program.Set("uLightColor", light->color * light->intensity);
        program.Set("uAmbientSky", light->ambientSky);
        program.Set("uAmbientGround", light->ambientGround);
        program.Set("uShadows", shadowsReady ? 1 : 0);
        program.Set("uShadowStrength", std::clamp(light->shadowStrength, 0.0f, 1.0f));
    } else {
        // Without a light the direct part is black and a fairly bright ambient, 0.9 from above and
        // 0.6 from below, keeps lit materials visible.
        program.Set("uLightDir", glm::vec3(0, -1, 0));
        program.Set("uLightColor", glm::vec3(0.0f));
        program.Set("uAmbientSky", glm::vec3(0.9f));
        program.Set("uAmbientGround", glm::vec3(0.6f));
        program.Set("uShadows", 0);
        program.Set("uShadowStrength", 0.0f);
    }
}

// Renders the collected items for one camera: opaque, sky, additive, transparent, then effects.
// Only the first camera clears the colour; later ones clear depth alone, so they draw over the
// earlier image without being hidden by its depths.
void SceneRenderer::DrawCamera(const Camera& camera, bool first, glm::ivec2 drawable, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, drawable.x, drawable.y);
    glDepthMask(GL_TRUE);
    if (first) {
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (reference)
            DrawSky(camera, false, stats);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const glm::mat4 viewProj = camera.ViewProjectionMatrix();
    const Frustum frustum(viewProj);
    const glm::vec3 eye = camera.transform().Position();
    visible.clear();
    transparent.clear();
    for (Item& it : items) {
        if (!frustum.Intersects(it.bounds)) {
            ++stats.culled;
            continue;
        }
        // Transparent items are measured to their centre for sorting back to front. The rest use
        // the nearest point of their box, which is distance 0 when the eye is inside it; reference
        // drawing sets 0 throughout, so the key order alone decides.
        if (it.material->blend == BlendMode::Transparent) {
            it.distance = glm::distance(eye, it.bounds.center);
            transparent.push_back(&it);
        } else {
            // To the nearest point of its box: a floor under the camera is nearer than what stands on it.
            it.distance = reference ? 0.0f : glm::distance(eye, glm::clamp(eye, it.bounds.Min(), it.bounds.Max()));
            visible.push_back(&it);
        }
    }

    const Light* light = Light::MainOf(sets->Of<Light>().Items());
    if (reference) {
        SetCameraUniforms(referenceProgram, viewProj, light);
    } else {
        for (GlProgram& program : meshPrograms)
            SetCameraUniforms(program, viewProj, light);
    }
    usedProgram = nullptr;
    // Unit 0 is made active again straight after the shadow map is bound, because TextureOnGpu
    // binds on the active unit and could otherwise replace the map on unit 1.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);

    // Opaque first, then additive (sorted by blend mode, then material, then mesh).
    BuildBatches(visible, true);
    if (!reference)
        SortOpaqueFrontToBack();
    UploadInstances();
    // Later cameras count the sky as drawn, since it would cover the image below them, and in
    // reference drawing the first camera already has it.
    bool skyDrawn = !first || reference;
    for (const Batch& b : batches) {
        // Opaque batches come first in the list, so the first blended one marks the point where
        // the sky's place has come. Drawn later, the sky would paint over additive meshes, which
        // leave no depth behind.
        if (!skyDrawn && b.material->blend != BlendMode::Opaque) {
            DrawSky(camera, true, stats);
            skyDrawn = true;
        }
        ApplyBlend(b.material->blend);
        SetMaterial(*b.material);
        DrawBatch(b, false, stats);
    }
    // Covers a view with no additive batch, including an empty one. It must happen before the
    // transparent items so they have the sky to blend with.
    if (!skyDrawn)
        DrawSky(camera, true, stats);
    // Transparent: back to front; neighbours with the same mesh and material still share a call.
    std::sort(transparent.begin(), transparent.end(),
              [](const Item* a, const Item* b) { return a->distance > b->distance; });
    // This overwrites batches and instances, which is possible only because the loops above have
    // already issued their draws. The list is not sorted by key, as that would undo the distance
    // order.
    BuildBatches(transparent, false);
    UploadInstances();
    for (const Batch& b : batches) {
        ApplyBlend(b.material->blend);
        SetMaterial(*b.material);
        DrawBatch(b, false, stats);
    }
    DrawEffects(camera, stats);
}

// ---- effects (particles, trails) ------------------------------------------------------------------

void SceneRenderer::DrawEffects(const Camera& camera, RenderStats& stats) {
    // Effects are gathered and their vertices built anew for each camera, because the geometry
    // depends on where the camera is and how it is turned.
    effectItems.clear();
    for (const ParticleSystem* p : sets->Of<ParticleSystem>()) {
        if (p->ParticleCount() == 0)
            continue;
        stats.particles += static_cast<int>(p->ParticleCount());
        // The effect is stored as an untyped pointer, and the number beside it, 0, 1 or 2, tells
        // the loop below which type to cast it back to. The two must be changed together.
        effectItems.push_back(
            {p->material ? p->material.get() : particleMaterial.get(), 0, p, effectItems.size()});
    }
    for (const TrailRenderer* t : sets->Of<TrailRenderer>()) {
        if (t->PointCount() == 0)
            continue;
        effectItems.push_back(
            {t->material ? t->material.get() : trailMaterial.get(), 1, t, effectItems.size()});
    }
    for (const WeaponTrail* w : sets->Of<WeaponTrail>()) {
        if (w->SampleCount() < 2)
            continue;
        effectItems.push_back(
            {w->material ? w->material.get() : trailMaterial.get(), 2, w, effectItems.size()});
    }
    if (effectItems.empty())
        return;
    // Blended effects before additive ones; the same material shares one call.
    // std::sort with the gathering order as the last key: stable without stable_sort's heap buffer.
    std::sort(effectItems.begin(), effectItems.end(), [](const EffectItem& a, const EffectItem& b) {
        if (a.material->blend != b.material->blend)
            return a.material->blend < b.material->blend;
        if (a.material != b.material)
            return a.material < b.material;
        return a.order < b.order;
    });

    EffectView view;
    view.cameraPosition = camera.transform().Position();
    view.right = camera.transform().Right();
    view.up = camera.transform().Up();
    effectVertices.clear();
    effectBatches.clear();
    for (const EffectItem& e : effectItems) {
        // The range of an effect is measured by how far the shared list grew. If it held 12
        // vertices and a trail adds 18, the range is first 12 count 18, and at six vertices per
        // segment that is 3 segments.
        const auto before = static_cast<int>(effectVertices.size());
        if (e.kind == 0) {
            static_cast<const ParticleSystem*>(e.effect)->BuildGeometry(view, effectVertices);
        } else if (e.kind == 1) {
            static_cast<const TrailRenderer*>(e.effect)->BuildGeometry(view, effectVertices);
        } else {
            static_cast<const WeaponTrail*>(e.effect)->BuildGeometry(view, effectVertices);
        }
        const int added = static_cast<int>(effectVertices.size()) - before;
        if (e.kind != 0)
            stats.trailSegments += added / 6;
        // Effects that produced no vertices are passed over, so no batch has a count of zero.
        if (added == 0)
            continue;
        // Effects are appended in sorted order, so those sharing a material lie next to each other
        // in the list and extending the count is enough to cover them.
        if (effectBatches.empty() || effectBatches.back().material != e.material) {
            effectBatches.push_back({e.material, before, 0});
        }
        effectBatches.back().count += added;
    }
    if (effectVertices.empty())
        return;

    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer);
    const size_t bytes = effectVertices.size() * sizeof(EffectVertex);
    if (bytes > effectCapacity)
        effectCapacity = std::max(bytes, effectCapacity * 2);
    // Allocating anew each time lets the driver keep the old storage for draws still in progress,
    // so writing the new vertices need not wait for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), effectVertices.data());

    effectProgram.Use();
    effectProgram.Set("uViewProj", camera.ViewProjectionMatrix());
    effectProgram.Set("uMainTex", 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    for (const EffectBatch& b : effectBatches) {
        // Effects are never drawn opaque: such a material is blended by alpha instead, which also
        // keeps the effect from writing depth.
        ApplyBlend(b.material->blend == BlendMode::Opaque ? BlendMode::Transparent : b.material->blend);
        effectProgram.Set("uBaseColor", b.material->baseColor);
        effectProgram.Set("uEmissive", b.material->emissiveColor);
        glBindTexture(GL_TEXTURE_2D, TextureOnGpu(b.material->mainTexture.get()).id);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
    }
}

// ---- frame --------------------------------------------------------------------------------------

void SceneRenderer::Draw(ComponentSets& enabled, glm::ivec2 drawable, RenderStats& stats) {
    // The pointer is borrowed for the helpers called below, so enabled has to stay alive and
    // unchanged until Draw returns.
    sets = &enabled;
    // Released assets go before anything is drawn, so the cache counts reported at the end leave
    // them out.
    FreeReleased();
    const ComponentSet<Camera>& enabledCameras = enabled.Of<Camera>();
    // The cameras are copied into a list of their own, so sorting does not disturb the order in
    // the component set.
    cameras.assign(enabledCameras.begin(), enabledCameras.end());
    // Equal depths draw in creation order (std::sort with a total order needs no heap buffer).
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->CreationIndex() < b->CreationIndex();
    });
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    if (cameras.empty()) {
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        Collect();
        // Cleared each frame, so if no light casts shadows now, the cameras do not use a map left
        // over from an earlier frame.
        shadowsReady = false;
        const Light* light = Light::MainOf(sets->Of<Light>().Items());
        // There is one map per frame, fitted to the view of the camera with the lowest depth; the
        // other cameras sample the same map.
        if (light && light->shadows)
            DrawShadows(*cameras.front(), *light, stats);
        for (size_t i = 0; i < cameras.size(); ++i)
            DrawCamera(*cameras[i], i == 0, drawable, stats);
    }
    // Read after the cameras have drawn, so meshes and textures uploaded during this frame are
    // included.
    stats.gpuMeshes = static_cast<int>(meshes.size());
    stats.gpuTextures = static_cast<int>(textures.size());
    // Leave a plain state for whoever draws next (the user interface).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}
