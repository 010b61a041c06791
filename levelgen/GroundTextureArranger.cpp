/*
 * Reads its object's local scale once and writes it as the main texture's tiling; without a
 * renderer it logs an error and changes nothing.
 */
#include "levelgen/GroundTextureArranger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "levelgen/MeshMerger.h"

void GroundTextureArranger::Awake() {
    MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Error("GroundTextureArranger on '" + MeshMerger::PathOf(gameObject()) + "' has no MeshRenderer beside it");
        return;
    }
    Material& material = renderer->MaterialInstance();
    // A missing texture only warns: the tiling below is still written.
    if (!material.GetTexture("_MainTex"))
        Log::Warning("GroundTextureArranger on '" + MeshMerger::PathOf(gameObject()) + "': material " +
                     material.path + " has no main texture");
    const glm::vec3 scale = transform().LocalScale();
    // A local scale of (10, 1, 5) gives 4 by 2 repeats; y plays no part.
    material.SetTextureScale("_MainTex", {scale.x / kScalePerRepeat, scale.z / kScalePerRepeat});
}
