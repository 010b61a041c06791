#pragma once
// The saber's look, placed on the saber object: before the first frame it applies the equipped saber
// look of the catalogue (the default, with a warning, when the stored one cannot be used), and the
// shop applies others while the player browses. A look colours the blade's core, its glow, the hilt
// (and sets its length), the swept weapon trail of the spin, the ribbon behind the tip, the charging
// particles and the range circle on the ground (and any other renderer listed in rangeRenderers,
// such as the radar pulses inside it), each renderer through a material of its own.
// The tip ribbon emits while the weapon trail does (the Lightsaber switches that one).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "shop/SaberCatalogue.h"

class Material;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
class WeaponTrail;

class SaberLook final : public Component {
public:
    std::shared_ptr<SaberCatalogue> catalogue;
    Ref<MeshRenderer> blade;
    std::vector<Ref<MeshRenderer>> glows;
    Ref<MeshRenderer> hilt;
    Ref<WeaponTrail> weaponTrail;
    Ref<TrailRenderer> tipTrail;
    Ref<ParticleSystem> chargingParticles;
    Ref<MeshRenderer> rangeRing;
    std::vector<Ref<MeshRenderer>> rangeRenderers;

    std::string lookId;  // the look shown now

    void Apply(const SaberItem& item);
    // The stored choice again (after browsing).
    void ApplyEquipped(bool warn);

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    void TakeOwnMaterials();
    void ApplyParticles(const glm::vec4& glow);

    bool ownMaterials = false;
    glm::vec3 hiltScale{1.0f};
    glm::vec3 hiltPosition{0.0f};
    std::shared_ptr<Material> particleMaterial;
};
