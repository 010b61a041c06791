#pragma once
// Triangle mesh shared by renderers: positions, normals, texture coordinates and vertex colours,
// indexed triangles, and a local bounding box. Procedural primitives ("builtin:box" and friends) and
// meshes built at run time (Combine) are both Mesh assets.
//
// Pitfalls: after changing vertices or indices in place call MarkChanged(), so that the bounds are
// recomputed and the GPU copy is refreshed at the next frame. Primitives are faceted (one normal per
// face) for the low-poly look; every primitive is centred on its origin and fits a unit box unless
// said otherwise.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/render/FreedIds.h"

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus };


class Mesh final : public Asset {
public:
    Mesh();
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

    void MarkChanged();
    const Bounds& LocalBounds() const { return bounds; }
    size_t TriangleCount() const { return indices.size() / 3; }

    // A unique id for this mesh and a counter bumped by MarkChanged (the renderer's GPU cache keys).
    uint64_t Id() const { return id; }
    uint32_t Version() const { return version; }

    // The shapes, low-poly (12 sides round the axis: a sphere has 144 triangles), sized like their
    // usual game-engine counterparts:
    //   Box: 1×1×1. Sphere: diameter 1. Capsule: height 2, diameter 1, along Y. Cylinder: height 2,
    //   diameter 1, along Y. Cone: height 1, base diameter 1, apex +Y. Plane: 10×10 in XZ facing +Y.
    //   Quad: 1×1 in XY facing -Z (towards a camera looking along +Z). Torus: ring radius 0.5, tube
    //   radius 0.15, in XZ.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // "box", "sphere", "capsule", "cylinder", "cone", "plane", "quad", "torus"; nullopt otherwise.
    static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);
    static std::span<const char* const> PrimitiveNames();

    struct CombineEntry {
        const Mesh* mesh = nullptr;
        glm::mat4 transform{1.0f};
    };
    // One mesh holding every entry's triangles, each entry's vertices moved by its matrix (normals by
    // the inverse transpose). Entries without a mesh are skipped.
    static std::shared_ptr<Mesh> Combine(std::span<const CombineEntry> entries);

    // Renderers subscribe here to hear of freed meshes (they free their GPU copies).
    static FreedIds& Freed();

private:
    Bounds bounds;
    uint64_t id;
    uint32_t version = 0;
};
