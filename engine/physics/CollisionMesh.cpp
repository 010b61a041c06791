/*
 * Builds and checks triangle geometry, either from two built-in shapes or from JSON. The JSON path
 * reads into a File with signed indices, checks and converts these one by one, then runs Validate
 * over the finished mesh. Errors go to the caller's hooks, and one is enough to make the result
 * null.
 */
#include "engine/physics/CollisionMesh.h"

#include <cmath>

#include <nlohmann/json.hpp>

// Stops at the first problem found. An empty mesh passes: zero indices are a multiple of 3 and
// neither loop runs.
std::string CollisionMesh::Validate() const {
    if (triangles.size() % 3 != 0)
        return "the triangle list length is not a multiple of 3";
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] >= vertices.size()) {
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) +
                   ", but there are only " + std::to_string(vertices.size()) + " vertices";
        }
    }
    // A NaN or infinite coordinate would spread into bounds and contact results, so it is refused
    // here.
    for (size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return "vertex " + std::to_string(i) + " is not a finite number";
        }
    }
    return {};
}

std::shared_ptr<CollisionMesh> CollisionMesh::Quad() {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->path = "builtin:quad";
    // The winding sets the facing: for 0, 1, 2 the edges (0, 0, 1) and (1, 0, 1) have a cross
    // product along +Y.
    mesh->vertices = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::Cube() {
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->path = "builtin:cube";
    // Bits 0, 1 and 2 of the corner number pick the +0.5 side in x, y and z: corner 5 (binary 101)
    // is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i) {
        mesh->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    // Two triangles per face, wound so that the face is seen from outside.
    mesh->triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                       2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    return mesh;
}

std::shared_ptr<CollisionMesh> CollisionMesh::FromJson(const nlohmann::json& json, FieldReader::Hooks& hooks) {
    bool failed = false;
    FieldReader::Hooks inner = hooks;
    // The copied hooks note each failure before passing it on. The lambda refers to locals and to
    // the caller's hooks, so it must not outlive this call.
    inner.error = [&](const std::string& pointer, const std::string& what) {
        failed = true;
        hooks.error(pointer, what);
    };
    FileForm().Apply(inner);
    File file;
    FieldReader::Read(json, "", "CollisionMesh", file, inner);
    if (failed)
        return nullptr;
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = std::move(file.vertices);
    for (size_t i = 0; i < file.triangles.size(); ++i) {
        const int index = file.triangles[i];
        if (index < 0 || static_cast<size_t>(index) >= mesh->vertices.size()) {
            inner.error("/triangles/" + std::to_string(i),
                        "expected a vertex index 0 … " + std::to_string(mesh->vertices.size()) + " - 1, got " +
                            std::to_string(index));
            // Carries on so that one load reports every bad index.
            continue;
        }
        mesh->triangles.push_back(static_cast<uint32_t>(index));
    }
    // Skipped after a failure, since a dropped index would cause a misleading second error: 6
    // indices with one bad leave 5.
    if (!failed && mesh->triangles.size() % 3 != 0)
        inner.error("/triangles", "the number of indices is not a multiple of 3");
    if (!failed) {
        if (std::string problem = mesh->Validate(); !problem.empty())
            inner.error("", problem);
    }
    return failed ? nullptr : mesh;
}

const AssetFileForm& CollisionMesh::FileForm() {
    static const AssetFileForm form{".collision.json",
                                    "CollisionMesh",
                                    [](FieldVisitor& v) {
                                        File file;
                                        file.VisitFields(v);
                                    },
                                    {{"CollisionMesh", "vertices"}, {"CollisionMesh", "triangles"}},
                                    {}};
    return form;
}
