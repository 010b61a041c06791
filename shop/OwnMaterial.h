#pragma once
// Gives a renderer a material of its own, copied from the one it has, so that a look can recolour it
// without touching the shared material (or any other object using it).
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

inline Material* OwnMaterial(MeshRenderer* renderer) {
    if (!renderer)
        return nullptr;
    auto own = renderer->material ? renderer->material->Clone() : Material::Default()->Clone();
    Material* raw = own.get();
    renderer->SetSharedMaterial(std::move(own));
    return raw;
}
