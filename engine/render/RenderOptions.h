#pragma once
// How RenderSystem::Create makes its surface (engine/platform/SurfaceOptions.h) and its renderer.
#include "engine/platform/SurfaceOptions.h"

struct RenderOptions : SurfaceOptions {
    int shadowMapSize = 2048;  // texels per side
};
