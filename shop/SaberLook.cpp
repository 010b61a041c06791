/*
 * Dresses the saber in one catalogue look at a time. Start applies the equipped look, and Apply
 * can be called again for any other. The first Apply gives the renderers their own materials and
 * records the hilt's authored scale and position; each later look is computed from those records,
 * not from the look before it. Update keeps the tip ribbon in step with the weapon trail.
 */
#include "shop/SaberLook.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"
#include "shop/OwnMaterial.h"
#include "shop/ShopStore.h"

void SaberLook::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("catalogue", catalogue);
    v.Field("blade", blade);
    v.Field("glows", glows);
    v.Field("hilt", hilt);
    v.Field("weaponTrail", weaponTrail);
    v.Field("tipTrail", tipTrail);
    v.Field("chargingParticles", chargingParticles);
    v.Field("rangeRing", rangeRing);
    v.Field("rangeRenderers", rangeRenderers);
    v.Field("lookId", lookId);
}

// After every creation step, so that the particle system has taken its preset's material.
void SaberLook::Start() {
    ApplyEquipped(true);
}

void SaberLook::Update() {
    if (tipTrail && weaponTrail)
        tipTrail->emitting = weaponTrail->IsEmitting();
}

void SaberLook::ApplyEquipped(bool warn) {
    if (catalogue && !catalogue->items.empty())
        Apply(ShopStore::EquippedItem(*catalogue, ShopKind::Saber, warn));
}

void SaberLook::TakeOwnMaterials() {
    // Must run once only: a second run would record a hilt that Apply has already stretched, and
    // lengths would multiply. Two looks of 1.5 would then give 2.25 times the authored hilt.
    if (ownMaterials)
        return;
    ownMaterials = true;
    OwnMaterial(blade.Get());
    for (const auto& glow : glows)
        OwnMaterial(glow.Get());
    OwnMaterial(rangeRing.Get());
    for (const auto& r : rangeRenderers)
        OwnMaterial(r.Get());
    // The band's colour is the look's alone: a white copy of its material keeps only the opacity.
    if (WeaponTrail* w = weaponTrail.Get(); w && w->material) {
        auto own = w->material->Clone();
        // White leaves the trail's own colour, set in Apply, unchanged where the two are
        // multiplied.
        own->baseColor = glm::vec4(1.0f, 1.0f, 1.0f, own->baseColor.a);
        w->material = std::move(own);
    }
    if (MeshRenderer* h = hilt.Get()) {
        OwnMaterial(h);
        hiltScale = h->transform().LocalScale();
        hiltPosition = h->transform().LocalPosition();
    }
}

void SaberLook::Apply(const SaberItem& item) {
    // Comes first because the lines below write straight into the renderers' materials and read
    // the recorded hilt placement.
    TakeOwnMaterials();
    lookId = item.id;
    const glm::vec3 glowRgb(item.glowColor);
    if (MeshRenderer* b = blade.Get()) {
        b->material->baseColor = item.bladeColor;
        // The emission is 60% of the blade colour: (0.85, 1, 1) gives (0.51, 0.6, 0.6).
        b->material->emissiveColor = glm::vec3(item.bladeColor) * 0.6f;
    }
    for (const auto& glow : glows) {
        if (MeshRenderer* g = glow.Get())
            g->material->baseColor = item.glowColor;
    }
    if (MeshRenderer* h = hilt.Get()) {
        h->material->baseColor = item.hiltColor;
        // Longer hilts grow away from the blade, which starts at the hilt's top.
        const float top = hiltPosition.y + hiltScale.y;
        // With a recorded height scale of 0.2 at y = 0, the top is 0.2. A length of 1.5 gives
        // scale 0.3 and y = -0.1, so the top is still 0.2.
        h->transform().SetLocalScale({hiltScale.x, hiltScale.y * item.hiltLength, hiltScale.z});
        h->transform().SetLocalPosition({hiltPosition.x, top - hiltScale.y * item.hiltLength, hiltPosition.z});
    }
    if (WeaponTrail* w = weaponTrail.Get())
        w->color = item.trailColor;
    if (TrailRenderer* t = tipTrail.Get()) {
        t->startColor = item.trailColor;
        // The ribbon keeps its colour along its length and fades to fully transparent.
        t->endColor = glm::vec4(glm::vec3(item.trailColor), 0.0f);
        t->startWidth = item.trailWidth;
    }
    // Only the colour changes; the alpha is the renderer's own, so the ring keeps its authored
    // opacity.
    if (MeshRenderer* ring = rangeRing.Get())
        ring->material->baseColor = glm::vec4(glowRgb, ring->material->baseColor.a);
    for (const auto& r : rangeRenderers) {
        if (MeshRenderer* m = r.Get())
            m->material->baseColor = glm::vec4(glowRgb, m->material->baseColor.a);
    }
    ApplyParticles(item.glowColor);
}

// The sparks take the glow's colour: a white copy of their material, tinted by the start colour.
void SaberLook::ApplyParticles(const glm::vec4& glow) {
    ParticleSystem* ps = chargingParticles.Get();
    if (!ps)
        return;
    // Cloned once, then reused by later looks. While the system has no material yet, the next
    // Apply tries again.
    if (!particleMaterial && ps->material) {
        particleMaterial = ps->material->Clone();
        particleMaterial->baseColor = glm::vec4(1.0f);
        ps->material = particleMaterial;
    }
    // The glow's alpha is left out: a glow of opacity 0.5 still starts its sparks at 1.
    ps->settings.startColor = glm::vec4(glm::vec3(glow), 1.0f);
}
