#pragma once
// Shared particle settings and material, loaded from "particles/<name>.particles.json": the settings'
// fields at the top level plus "material" (a material reference). A ParticleSystem with a preset
// takes the preset's values when it is created.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSettings.h"

class ParticlePreset final : public Asset {
public:
    ParticleSettings settings;
    std::shared_ptr<Material> material;

    void VisitFields(FieldVisitor& v) {
        settings.VisitFields(v);
        v.Field("material", material);
    }
};
