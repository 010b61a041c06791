/*
 * Turns shape descriptions into flat-shaded triangle lists and keeps each mesh's bounds, id and
 * version up to date. CreatePrimitive picks a generator; box and plane hand their faces straight
 * to FacetBuilder, while the round shapes are profiles spun by Revolve, which feeds the same
 * builder. Combine bakes several placed meshes into one. Both finish with MarkChanged, since the
 * generators touch nothing but the vertex and index lists. Ids come from one counter shared by all
 * meshes, and the destructor reports the id through the shared Freed() registry.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/math/MathUtil.h"

namespace {

// Ids start at 1 and are not handed out again when a mesh dies, so a cache keyed by id cannot
// mistake a new mesh for a freed one.
uint64_t gNextMeshId = 1;

// The order must match PrimitiveType: PrimitiveFromName casts an index here to the enum, and
// CreatePrimitive casts back to name the mesh.
constexpr std::array<const char*, 8> kPrimitiveNames = {"box",  "sphere", "capsule", "cylinder",
                                                        "cone", "plane",  "quad",    "torus"};

// Builds faceted triangles. The front face follows the screen's counter-clockwise rule of a
// left-handed world, so the geometric normal of (a, b, c) is cross(c - a, b - a); the outward hint
// fixes the winding whatever order the caller gave.
class FacetBuilder {
public:
    explicit FacetBuilder(Mesh& m) : mesh(m) {}

    // Each call appends three vertices of its own, even where neighbours share a corner, because a
    // shared vertex could not hold a different normal for each face. The outward hint needs no
    // unit length, as just the sign of its dot product is used.
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc,
                  const glm::vec3& outward) {
        glm::vec3 n = glm::cross(c - a, b - a);
        // The cross product's length is twice the triangle's area, so this drops anything whose
        // cross product is shorter than 1e-7. It also keeps normalize below from dividing by zero.
        if (glm::dot(n, n) < 1e-14f)
            return;  // degenerate (a pole)
        if (glm::dot(n, outward) < 0.0f) {
            // Exchanging two corners reverses the winding. Their texture coordinates move with
            // them, or the image would be mirrored on this facet.
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        n = glm::normalize(n);
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({a, n, ua, glm::vec4(1.0f)});
        mesh.vertices.push_back({b, n, ub, glm::vec4(1.0f)});
        mesh.vertices.push_back({c, n, uc, glm::vec4(1.0f)});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
    }

    // A planar quad a b c d (in order around its edge) as one facet with a shared normal.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, glm::vec2 ua,
              glm::vec2 ub, glm::vec2 uc, glm::vec2 ud, const glm::vec3& outward) {
        // The quad is split along a to c. Where two neighbouring corners coincide, as at the tip
        // of a cone, one half has no area and Triangle drops it, so callers need no special case
        // for poles.
        Triangle(a, b, c, ua, ub, uc, outward);
        Triangle(a, c, d, ua, uc, ud, outward);
    }

private:
    Mesh& mesh;
};

// Revolves a profile (radius, height) about +Y. The profile runs counter-clockwise in the (r, y)
// plane: from the bottom, out, up, and back in at the top, so that (dy, -dr) points outwards.
void Revolve(Mesh& mesh, const std::vector<glm::vec2>& profile, int segments) {
    // The profile needs at least one point, since along.back() is read below. Each pair of
    // successive points becomes one band of quads.
    FacetBuilder fb(mesh);
    // Distance along the profile drives v, so the texture is spread by length and not by point
    // count. The cylinder's pieces measure 0.5, 2 and 0.5, giving v = 0, 1/6, 5/6 and 1.
    std::vector<float> along(profile.size(), 0.0f);
    for (size_t i = 1; i < profile.size(); ++i)
        along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
    // A profile without length would otherwise divide zero by zero.
    const float total = along.back() > 0.0f ? along.back() : 1.0f;
    auto point = [](glm::vec2 p, float phi) {
        return glm::vec3(p.x * std::cos(phi), p.y, p.x * std::sin(phi));
    };
    for (int s = 0; s < segments; ++s) {
        const float phi0 = 2.0f * Math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float phi1 = 2.0f * Math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float phiMid = 0.5f * (phi0 + phi1);
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        for (size_t i = 0; i + 1 < profile.size(); ++i) {
            const glm::vec2 p0 = profile[i], p1 = profile[i + 1];
            const glm::vec2 d = p1 - p0;
            // The profile's outward direction (dy, -dr), turned to the middle of the segment. A
            // cylinder side with d = (0, 2) points away from the axis; its bottom with d = (0.5,
            // 0) gives (0, -0.5, 0), straight down.
            const glm::vec3 outward(d.y * std::cos(phiMid), -d.x, d.y * std::sin(phiMid));
            const float v0 = along[i] / total, v1 = along[i + 1] / total;
            fb.Quad(point(p0, phi0), point(p0, phi1), point(p1, phi1), point(p1, phi0), {u0, v0}, {u1, v0},
                    {u1, v1}, {u0, v1}, outward);
        }
    }
}

// Returns steps + 1 points with both ends included; steps must be at least 1, because it is the
// divisor. From -90 to 90 degrees in 6 steps gives 7 points 30 degrees apart, running upwards as
// Revolve expects.
std::vector<glm::vec2> Arc(glm::vec2 centre, float radius, float fromDeg, float toDeg, int steps) {
    std::vector<glm::vec2> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) *
                        Math::kDeg2Rad;
        out.push_back(centre + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

void BuildBox(Mesh& mesh) {
    FacetBuilder fb(mesh);
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            glm::vec3 u(0.0f), v(0.0f);
            // The two other axes span the face: for axis 0 they are y and z. Opposite faces use
            // the same corner order, and Triangle turns the winding where the hint disagrees.
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const glm::vec3 c = n * 0.5f;
            fb.Quad(c - u - v, c + u - v, c + u + v, c - u + v, {0, 0}, {1, 0}, {1, 1}, {0, 1}, n);
        }
    }
}

void BuildPlane(Mesh& mesh, float half, const glm::vec3& normal) {
    FacetBuilder fb(mesh);
    // The normal chooses between the XZ and XY planes and which side is the front; it does not
    // tilt the face.
    if (normal.y != 0.0f) {
        fb.Quad({-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}, {0, 0}, {1, 0},
                {1, 1}, {0, 1}, normal);
    } else {
        fb.Quad({-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}, {0, 0}, {1, 0},
                {1, 1}, {0, 1}, normal);
    }
}

}  // namespace

Mesh::Mesh() : id(gNextMeshId++) {}

Mesh::~Mesh() {
    Freed().Freed(id);
}

FreedIds& Mesh::Freed() {
    // A local static is built on first use, so it is ready whichever source file asks first.
    static FreedIds freed;
    return freed;
}

void Mesh::MarkChanged() {
    // Counted before the early return, so that emptying a mesh also registers as a change.
    ++version;
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from the extremes lets the first vertex set both corners. With no vertices the box
    // would stay inside out, hence the separate empty case above.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

std::span<const char* const> Mesh::PrimitiveNames() {
    return kPrimitiveNames;
}

// The match is exact and case-sensitive: "box" is found, "Box" gives nullopt.
std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view name) {
    for (size_t i = 0; i < kPrimitiveNames.size(); ++i) {
        if (name == kPrimitiveNames[i])
            return static_cast<PrimitiveType>(i);
    }
    return std::nullopt;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>();
    switch (type) {
        case PrimitiveType::Box:
            BuildBox(*mesh);
            break;
        case PrimitiveType::Sphere:
            Revolve(*mesh, Arc({0, 0}, 0.5f, -90, 90, 6), 12);
            break;
        case PrimitiveType::Capsule: {
            // Two quarter arcs, around -0.5 and +0.5. Revolve joins the end of the lower one at
            // (0.5, -0.5) to the start of the upper one at (0.5, 0.5), and that join is the
            // straight side.
            auto profile = Arc({0, -0.5f}, 0.5f, -90, 0, 3);
            const auto upper = Arc({0, 0.5f}, 0.5f, 0, 90, 3);
            profile.insert(profile.end(), upper.begin(), upper.end());
            Revolve(*mesh, profile, 12);
            break;
        }
        case PrimitiveType::Cylinder:
            Revolve(*mesh, {{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 12);
            break;
        case PrimitiveType::Cone:
            Revolve(*mesh, {{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 12);
            break;
        case PrimitiveType::Plane:
            BuildPlane(*mesh, 5.0f, {0, 1, 0});
            break;
        case PrimitiveType::Quad:
            BuildPlane(*mesh, 0.5f, {0, 0, -1});
            break;
        case PrimitiveType::Torus:
            // A full turn whose last point falls back on the first closes the tube: 8 bands by 20
            // segments by 2 triangles make 320.
            Revolve(*mesh, Arc({0.5f, 0}, 0.15f, -90, 270, 8), 20);
            break;
    }
    mesh->path = std::string("builtin:") + kPrimitiveNames[static_cast<size_t>(type)];
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Combine(std::span<const CombineEntry> entries) {
    auto out = std::make_shared<Mesh>();
    size_t vertexCount = 0, indexCount = 0;
    for (const CombineEntry& e : entries) {
        if (!e.mesh)
            continue;
        vertexCount += e.mesh->vertices.size();
        indexCount += e.mesh->indices.size();
    }
    out->vertices.reserve(vertexCount);
    out->indices.reserve(indexCount);
    for (const CombineEntry& e : entries) {
        if (!e.mesh)
            continue;
        // Indices in an entry count from its own first vertex, so they are shifted by what is
        // already in the output. After one box of 36 vertices, the next entry starts at 36.
        const auto base = static_cast<uint32_t>(out->vertices.size());
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(e.transform)));
        // A mirroring matrix turns the winding inside out; flip it back.
        const bool mirrored = glm::determinant(glm::mat3(e.transform)) < 0.0f;
        // Taken by value, so the source mesh stays as it was; texture coordinates and colours
        // carry over unchanged.
        for (MeshVertex v : e.mesh->vertices) {
            v.position = glm::vec3(e.transform * glm::vec4(v.position, 1.0f));
            const glm::vec3 n = normalMatrix * v.normal;
            // Scaling changes the normal's length (a uniform scale of 2 halves it), so it is
            // normalised again. A zero result keeps the source normal, as it has no direction to
            // normalise.
            v.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : v.normal;
            out->vertices.push_back(v);
        }
        // Stops before an incomplete triangle at the end of the list, in line with TriangleCount.
        for (size_t i = 0; i + 2 < e.mesh->indices.size(); i += 3) {
            const uint32_t a = base + e.mesh->indices[i], b = base + e.mesh->indices[i + 1],
                           c = base + e.mesh->indices[i + 2];
            if (mirrored) {
                out->indices.insert(out->indices.end(), {a, c, b});
            } else {
                out->indices.insert(out->indices.end(), {a, b, c});
            }
        }
    }
    out->path = "combined";
    out->MarkChanged();
    return out;
}
