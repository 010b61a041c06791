#pragma once
// A tiny scene with one of every kind of draw the renderer makes: lit meshes with and without a
// texture (one colour, filtered, nearest), opaque, transparent and additive, one- and two-sided,
// shadow casters, particles and a trail. RenderSystem draws it once at creation, so that the driver
// compiles its shader variants then rather than in the game's first frame (a software rasteriser
// compiles one per program and state, 10–40 ms each).
class Engine;

namespace WarmUpScene {

void Build(Engine& engine);

}  // namespace WarmUpScene
