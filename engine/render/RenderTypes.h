#pragma once
// Registers the render module's component types (Camera, Light, MeshFilter, MeshRenderer,
// SkinnedMeshRenderer, ParticleSystem, TrailRenderer, WeaponTrail) and its asset loaders (Mesh,
// Material, Texture, ParticlePreset; references are described in docs/render.md). Call once at start-up.
void RegisterRenderTypes();
