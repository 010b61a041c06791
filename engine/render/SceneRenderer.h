#pragma once
// The GL side of the renderer: GPU copies of meshes and textures, the shadow map, and the passes of
// one frame. Knows nothing of windows; needs a current GL 3.3 context. Internal to engine/render.
//
// Sections of SceneRenderer.cpp: GPU caches · collection and culling · shadow pass · mesh passes ·
// effects (particles, trails) · frame.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/EffectVertex.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture.h"

class Camera;
class ComponentSets;
class Frustum;
class Light;
class MeshRenderer;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(int shadowMapSize, std::string& error);
    // Draws every enabled camera's view into the target framebuffer (0 unless set).
    // Draws the enabled components of one engine (its sets).
    void Draw(ComponentSets& enabled, glm::ivec2 drawable, RenderStats& stats);
    void SetTarget(unsigned framebuffer) { target = framebuffer; }
    // On: the plain way, every saving off (textures of one colour filtered like any other, opaque
    // batches in key order, every caster in the light's box drawn). The picture the savings keep;
    // tests draw the same frame both ways and compare.
    void SetReferenceDrawing(bool on);
    // The driver's anisotropic filtering (up to kAnisotropy) or none; textures are uploaded again.
    void SetAnisotropy(bool on);
    void SetShadowMapSize(int texels);  // clamped to 256 … 8192
    // Anisotropic filtering of mipmapped textures, where the driver has it (clamped to its maximum).
    static constexpr float kAnisotropy = 8.0f;

private:
    ComponentSets* sets = nullptr;  // the engine being drawn, during Draw
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        uint32_t version = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint32_t version = 0;
        bool uniform = false;  // every pixel the same: the programs multiply by colour, sampling nothing
        glm::vec4 colour{1.0f};
    };
    struct Instance {
        glm::mat4 model;
        glm::mat3 normal;
    };
    struct Item {  // one mesh renderer this frame
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        Bounds bounds;
        bool castShadows;
        float distance;  // to the camera: transparent items back to front, opaque ones front to back
    };
    struct Batch {
        const Mesh* mesh;
        const Material* material;
        uint32_t first;
        uint32_t count;
        float nearest;  // the distance of its nearest item
    };
    struct EffectItem {
        const Material* material;
        int kind;  // 0 particles, 1 trail, 2 weapon trail
        const void* effect;
        size_t order;  // gathering order, the last sort key
    };
    struct EffectBatch {
        const Material* material;
        int first;
        int count;
    };

    GpuMesh& MeshOnGpu(const Mesh& mesh);
    const GpuTexture& TextureOnGpu(const Texture* texture);
    void FreeReleased();
    void ForgetTextures();
    void UploadMipChain(const Texture& texture);

    void Collect();
    void DrawShadows(const Camera& camera, const Light& light, RenderStats& stats);
    void DrawCamera(const Camera& camera, bool first, glm::ivec2 drawable, RenderStats& stats);
    void DrawSky(const Camera& camera, bool behindScene, RenderStats& stats);
    void BuildBatches(std::vector<const Item*>& items, bool sortByKey);
    void SortOpaqueFrontToBack();
    bool VisibleReceivers(const Frustum& view, Bounds& receivers) const;
    static bool ShadowCanReachView(const Bounds& caster, const Frustum& view, const Bounds& receivers,
                                   glm::vec3 dir, float margin);
    void UploadInstances();
    void DrawBatch(const Batch& batch, bool shadowPass, RenderStats& stats);
    bool BuildMeshPrograms(std::string& error);
    GlProgram& MeshProgramFor(const Material& m, const GpuTexture& texture);
    void SetCameraUniforms(GlProgram& program, const glm::mat4& viewProj, const Light* light);
    void SetMaterial(const Material& m);
    void DrawEffects(const Camera& camera, RenderStats& stats);

    // Mesh programs by material kind: [lit * 2 + textured]; the reference drawing uses the plain one.
    GlProgram meshPrograms[4], referenceProgram, shadowProgram, effectProgram, skyProgram;
    GlProgram* usedProgram = nullptr;  // in use since the last switch, during the mesh passes
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::vector<uint64_t> freedMeshes, freedTextures;  // since the last frame (Mesh::Freed, Texture::Freed)
    unsigned instanceBuffer = 0, effectVao = 0, effectBuffer = 0, skyVao = 0;
    unsigned shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 2048;
    unsigned target = 0;
    float driverAnisotropy = 1.0f, anisotropy = 1.0f;
    size_t instanceCapacity = 0, effectCapacity = 0;

    std::shared_ptr<Texture> white, softDot;
    std::shared_ptr<Material> defaultMaterial, particleMaterial, trailMaterial;

    glm::mat4 lightViewProj{1.0f};
    bool shadowsReady = false;
    bool reference = false;
    std::vector<Item> items;
    std::vector<const Item*> visible, transparent, casters;
    std::vector<Batch> batches;
    std::vector<Instance> instances;
    std::vector<EffectItem> effectItems;
    std::vector<EffectBatch> effectBatches;
    std::vector<EffectVertex> effectVertices;
    std::vector<Camera*> cameras;
    std::vector<uint8_t> mipScratch[2];  // two levels at a time while uploading
};
