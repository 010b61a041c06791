#include "engine/slicing/MeshSlicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace MeshSlicer {
namespace {

MeshVertex Lerp(const MeshVertex& a, const MeshVertex& b, float t) {
    MeshVertex v;
    v.position = glm::mix(a.position, b.position, t);
    v.normal = glm::normalize(glm::mix(a.normal, b.normal, t));
    v.uv = glm::mix(a.uv, b.uv, t);
    v.color = glm::mix(a.color, b.color, t);
    return v;
}

// One triangle clipped to the side where side × distance ≥ 0 (Sutherland–Hodgman), fanned into out.
void ClipTriangle(const std::array<MeshVertex, 3>& tri, const std::array<float, 3>& d, float side, Mesh& out) {
    std::array<MeshVertex, 4> poly;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float di = d[i] * side, dj = d[j] * side;
        if (di >= 0.0f)
            poly[n++] = tri[i];
        if ((di > 0.0f && dj < 0.0f) || (di < 0.0f && dj > 0.0f))
            poly[n++] = Lerp(tri[i], tri[j], di / (di - dj));
    }
    if (n < 3)
        return;
    const auto base = static_cast<uint32_t>(out.vertices.size());
    for (int i = 0; i < n; ++i)
        out.vertices.push_back(poly[i]);
    for (int i = 1; i + 1 < n; ++i) {
        out.indices.push_back(base);
        out.indices.push_back(base + static_cast<uint32_t>(i));
        out.indices.push_back(base + static_cast<uint32_t>(i + 1));
    }
}

float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise (Andrew's monotone chain); duplicates dropped.
void Hull(std::vector<glm::vec2>& points, std::vector<glm::vec2>& hull) {
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    hull.assign(2 * points.size() + 1, glm::vec2(0.0f));
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 1e-12f)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 1e-12f)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
}

// The cap polygon on the plane, added to a part: facing `facing`, wound counter-clockwise from there.
void AddCap(const std::vector<glm::vec2>& hull, const glm::vec3& origin, const glm::vec3& u, const glm::vec3& v,
            const glm::vec3& facing, bool reverse, const glm::vec4& color, Mesh& out) {
    const auto base = static_cast<uint32_t>(out.vertices.size());
    for (const glm::vec2& p : hull) {
        MeshVertex mv;
        mv.position = origin + u * p.x + v * p.y;
        mv.normal = facing;
        mv.uv = p;
        mv.color = color;
        out.vertices.push_back(mv);
    }
    const auto n = static_cast<uint32_t>(hull.size());
    for (uint32_t i = 1; i + 1 < n; ++i) {
        out.indices.push_back(base);
        out.indices.push_back(base + (reverse ? i + 1 : i));
        out.indices.push_back(base + (reverse ? i : i + 1));
    }
}

}  // namespace

bool Slice(const Mesh& source, const glm::vec3& planePoint, const glm::vec3& planeNormal, const glm::vec4& capColor,
           Mesh& front, Mesh& back) {
    front.vertices.clear();
    front.indices.clear();
    back.vertices.clear();
    back.indices.clear();
    const float len = glm::length(planeNormal);
    if (!(len > 0.0f))
        return false;
    const glm::vec3 n = planeNormal / len;
    // A basis on the plane with cross(u, v) = n. The engine's world is left-handed (+Z forward), where
    // a face is counter-clockwise seen from outside when cross(b - a, c - a) points inwards: the hull's
    // order (counter-clockwise in u, v) then faces -n.
    const glm::vec3 helper = std::abs(n.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, n));
    const glm::vec3 v = glm::cross(n, u);

    // Scratch kept from cut to cut, so that a warm cut allocates nothing here (main thread only).
    static std::vector<glm::vec2> onPlane;
    static std::vector<glm::vec2> hull;
    onPlane.clear();
    hull.clear();
    const auto& vs = source.vertices;
    const auto& is = source.indices;
    for (size_t t = 0; t + 2 < is.size(); t += 3) {
        const std::array<MeshVertex, 3> tri = {vs[is[t]], vs[is[t + 1]], vs[is[t + 2]]};
        std::array<float, 3> d{};
        for (int i = 0; i < 3; ++i) {
            d[i] = glm::dot(tri[i].position - planePoint, n);
            if (std::abs(d[i]) < kOnPlane)
                d[i] = 0.0f;
        }
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            if (d[i] == 0.0f)
                onPlane.emplace_back(glm::dot(tri[i].position - planePoint, u), glm::dot(tri[i].position - planePoint, v));
            else if ((d[i] > 0.0f) != (d[j] > 0.0f) && d[j] != 0.0f) {
                const glm::vec3 p = glm::mix(tri[i].position, tri[j].position, d[i] / (d[i] - d[j]));
                onPlane.emplace_back(glm::dot(p - planePoint, u), glm::dot(p - planePoint, v));
            }
        }
        if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f)
            continue;  // a face lying in the plane: the caps stand in for it
        ClipTriangle(tri, d, 1.0f, front);
        ClipTriangle(tri, d, -1.0f, back);
    }
    if (onPlane.size() >= 3)
        Hull(onPlane, hull);
    const float minVolume = 1e-9f;
    if (hull.size() < 3 || front.indices.empty() || back.indices.empty()) {
        front.vertices.clear(), front.indices.clear(), back.vertices.clear(), back.indices.clear();
        return false;
    }
    AddCap(hull, planePoint, u, v, -n, false, capColor, front);
    AddCap(hull, planePoint, u, v, n, true, capColor, back);
    if (Volume(front) < minVolume || Volume(back) < minVolume) {
        front.vertices.clear(), front.indices.clear(), back.vertices.clear(), back.indices.clear();
        return false;
    }
    front.MarkChanged();
    back.MarkChanged();
    return true;
}

float Volume(const Mesh& mesh) {
    double sum = 0.0;
    const auto& vs = mesh.vertices;
    const auto& is = mesh.indices;
    for (size_t t = 0; t + 2 < is.size(); t += 3) {
        const glm::dvec3 a = vs[is[t]].position, b = vs[is[t + 1]].position, c = vs[is[t + 2]].position;
        sum += glm::dot(a, glm::cross(b, c));
    }
    return static_cast<float>(-sum / 6.0);  // left-handed: see the cap winding above
}

}  // namespace MeshSlicer
