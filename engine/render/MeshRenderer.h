#pragma once
// Draws a mesh with a material at its object's placement. Renderers sharing a (mesh, material) pair
// are drawn together in one instanced call, and renderers outside the camera's view are skipped.
//
// The mesh is this renderer's own `mesh` field, or else the object's MeshFilter's mesh. With no
// material the renderer draws with the built-in default (white, lit).
// `material` is shared: changing it changes every renderer using it. MaterialInstance() gives this
// object its own copy on first call (and keeps it), for per-object changes such as a swapped texture.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    bool receiveShadows = true;

    void VisitFields(FieldVisitor& v) override;
    // Awake and OnDestroy count the renderers that exist, so that the enabled set has room for all
    // of them: a pooled copy shown in play does not grow it.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    // This object's own copy of the material, made from the shared one on first use.
    Material& MaterialInstance();
    // Replaces the shared material (and drops the per-object copy).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // The mesh that will be drawn (own field or the MeshFilter's), or nullptr.
    const Mesh* DrawnMesh() const;
    // The world-space box around the drawn mesh (empty box at the position without a mesh).
    Bounds WorldBounds() const;

    // The current engine's enabled ones (Engine::Sets() for a given engine's).
    static const std::vector<MeshRenderer*>& AllEnabled();

private:
    bool hasInstance = false;
};

// Characters are hierarchies of rigid parts moved by the animator, so the "skinned" renderer draws
// like a MeshRenderer; it exists so that content and game code can name the character's body.
class SkinnedMeshRenderer final : public MeshRenderer {};
