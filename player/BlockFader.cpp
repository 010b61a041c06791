/*
 * Works by mark and sweep over the list of faded renderers. LateUpdate clears every seen flag,
 * casts along the line from camera to chest, lets Fade mark or add the meshes of each block hit,
 * then restores and drops the entries left unmarked. Each entry holds the material to put back, so
 * no entry may be discarded without restoring it while its renderer still exists.
 */
#include "player/BlockFader.h"

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void BlockFader::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("cameraTransform", cameraTransform);
    v.Field("target", target);
    v.Field("layerMask", layerMask);
    v.Field("fadedAlpha", fadedAlpha);
}

void BlockFader::Awake() {
    faded.reserve(kMaxFaded);
    scratch.reserve(4);
}

bool BlockFader::IsFaded(const MeshRenderer& renderer) const {
    for (const Faded& f : faded)
        if (f.renderer.Get() == &renderer)
            return true;
    return false;
}

void BlockFader::LateUpdate() {
    for (Faded& f : faded)
        f.seen = false;
    const Transform* cam = cameraTransform.Get();
    const Transform* player = target.Get();
    // If either reference is empty nothing gets marked, and the sweep below restores every mesh.
    if (cam && player) {
        glm::vec3 from = cam->Position();
        const glm::vec3 to = player->Position() + glm::vec3(0.0f, kChestHeight, 0.0f);
        // Block after block along the ray, each cast starting just past the last hit.
        for (int i = 0; i < kMaxFaded; ++i) {
            const glm::vec3 d = to - from;
            const float distance = glm::length(d);
            RaycastHit hit;
            if (distance < 1e-3f || !Physics::Raycast(from, d / distance, distance, hit, static_cast<uint32_t>(layerMask)))
                break;
            Fade(hit.collider->gameObject());
            // With the chest 10 units away and a hit at 4, the next ray starts at 4.05 and is 5.95
            // long.
            from = hit.point + d / distance * 0.05f;
        }
    }
    // What no longer hides the player is drawn as before.
    for (size_t i = faded.size(); i-- > 0;) {
        if (faded[i].seen)
            continue;
        if (MeshRenderer* r = faded[i].renderer.Get())
            r->SetSharedMaterial(faded[i].shared);
        faded.erase(faded.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void BlockFader::Fade(GameObject& block) {
    scratch.clear();
    block.GetComponentsInChildren(scratch);
    for (MeshRenderer* r : scratch) {
        bool known = false;
        for (Faded& f : faded) {
            if (f.renderer.Get() == r) {
                // A mesh already faded is only marked. Fading it again would store the see-through
                // copy as its original and multiply the alpha once more, 0.3 becoming 0.09.
                f.seen = known = true;
                break;
            }
        }
        // The limit counts meshes, not blocks: a block with three renderers takes three places.
        // Meshes beyond it stay opaque until a place frees up.
        if (known || faded.size() >= static_cast<size_t>(kMaxFaded))
            continue;
        // A see-through copy of whatever it draws with (its own copy too), so that putting the
        // old material back undoes the fade exactly.
        faded.push_back({r, r->material, true});
        // Cloned so that other meshes drawing with the same material stay opaque.
        std::shared_ptr<Material> seeThrough = (r->material ? r->material : Material::Default())->Clone();
        seeThrough->blend = BlendMode::Transparent;
        // Scales the existing alpha: a material at 0.5 with fadedAlpha 0.3 ends at 0.15.
        seeThrough->baseColor.a *= fadedAlpha;
        r->SetSharedMaterial(std::move(seeThrough));
    }
}

void BlockFader::OnDisable() {
    // With no further LateUpdate to sweep the list, the meshes would otherwise stay see-through.
    RestoreAll();
}

void BlockFader::RestoreAll() {
    for (Faded& f : faded)
        if (MeshRenderer* r = f.renderer.Get())
            r->SetSharedMaterial(f.shared);
    faded.clear();
}
