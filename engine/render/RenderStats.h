#pragma once
// What the last RenderSystem::Render drew. Reset at the start of every Render.
struct RenderStats {
    int drawCalls = 0;        // every glDraw* call, the shadow pass included
    int shadowDrawCalls = 0;  // of which in the shadow pass
    int shadowCasters = 0;    // mesh renderers drawn into the shadow map
    int meshInstances = 0;    // mesh renderers drawn in the camera passes
    int culled = 0;           // mesh renderers skipped as outside the view
    int triangles = 0;        // in the camera passes
    int particles = 0;
    int trailSegments = 0;
    int gpuMeshes = 0;    // meshes and textures with a copy on this renderer's GPU after the frame
    int gpuTextures = 0;
};
