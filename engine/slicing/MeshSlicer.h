#pragma once
// Cuts a closed convex mesh by a plane into the part in front of the plane (along its normal) and the
// part behind it, each closed by a cap face lying on the plane, so that both are closed convex meshes
// again (a cut half can be cut once more). Caps face away from their part; their vertices take
// capColor and texture coordinates projected on the plane. Works in the mesh's own space.
//
// Pitfalls: the source must be closed and convex (boxes, cylinders, hulls of props); a concave mesh
// gives a wrong cap. Vertices within kOnPlane of the plane count as on it.
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace MeshSlicer {

inline constexpr float kOnPlane = 1e-5f;

// True when the plane passes through the mesh, leaving some of it on both sides; front and back are
// then filled (their previous contents replaced; their vector capacity is reused). False and both
// left empty when the plane misses or only touches the mesh.
bool Slice(const Mesh& source, const glm::vec3& planePoint, const glm::vec3& planeNormal, const glm::vec4& capColor,
           Mesh& front, Mesh& back);

// The enclosed volume of a closed mesh wound like the engine's primitives (counter-clockwise seen
// from outside in the engine's left-handed world): positive.
float Volume(const Mesh& mesh);

}  // namespace MeshSlicer
