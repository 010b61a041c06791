/*
 * Supplies the mesh, material and bounds of one drawable object and keeps it listed while enabled.
 * Awake and OnDestroy pair Expect with Unexpect, OnEnable and OnDisable pair Add with Remove, and
 * AllEnabled reads that set for the current engine.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

void MeshRenderer::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("mesh", mesh);
    v.Field("material", material);
    v.Field("castShadows", castShadows);
    v.Field("receiveShadows", receiveShadows);
}

void MeshRenderer::Awake() {
    Sets().Of<MeshRenderer>().Expect();
}
void MeshRenderer::OnDestroy() {
    Sets().Of<MeshRenderer>().Unexpect();
}

void MeshRenderer::OnEnable() {
    Sets().Of<MeshRenderer>().Add(*this);
}
void MeshRenderer::OnDisable() {
    Sets().Of<MeshRenderer>().Remove(*this);
}

const std::vector<MeshRenderer*>& MeshRenderer::AllEnabled() {
    return Engine::EnabledOfCurrent<MeshRenderer>();
}

Material& MeshRenderer::MaterialInstance() {
    // The flag makes later calls return the same copy. A material reset to null is replaced even
    // when the flag is set, so the reference returned is to an existing object.
    if (!hasInstance || !material) {
        material = material ? material->Clone() : Material::Default();
        hasInstance = true;
    }
    return *material;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material = std::move(m);
    hasInstance = false;
}

const Mesh* MeshRenderer::DrawnMesh() const {
    if (mesh)
        return mesh.get();
    // A filter can itself hold no mesh, so callers must expect nullptr here too.
    if (const MeshFilter* f = gameObject().GetComponent<MeshFilter>())
        return f->mesh.get();
    return nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const Mesh* m = DrawnMesh();
    if (!m) {
        const glm::vec3 p = transform().Position();
        return {p, p};
    }
    return m->LocalBounds().Transformed(transform().LocalToWorldMatrix());
}
