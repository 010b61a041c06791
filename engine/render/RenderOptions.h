#pragma once
// How RenderSystem::Create makes its surface (engine/platform/SurfaceOptions.h) and its renderer.
#include "engine/platform/SurfaceOptions.h"

// High: the shadow map at shadowMapSize and textures filtered anisotropically. Low, for slow devices:
// a shadow map of half the size (a quarter of the texels to clear and fill) and plain trilinear
// filtering, which costs a software rasteriser a third of the anisotropic lookup.
enum class RenderQuality { Low, High };

struct RenderOptions : SurfaceOptions {
    int shadowMapSize = 2048;  // texels per side at high quality
    RenderQuality quality = RenderQuality::High;
};
